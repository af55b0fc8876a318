/*
 * Makes a new recording id from a random UUID string without braces, in lowercase.
 */
#include "talvo_db/models/ids/recording_ids.h"

#include <QUuid>

namespace talvo {

RecordingId RecordingId::generate() {
    return RecordingId(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
}

} // namespace talvo
