#include "local_server/speech/recognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <QRegularExpression>

#include <mutex>
#include <stdexcept>

namespace local_server {
namespace {

// The library's log handle is one process-wide FILE*. A "-logfn" per decoder opens a new one and closes
// the previous one, so decoders loaded side by side could close a handle another loading thread was still
// writing to: heap damage that glibc only notices when a worker thread ends ("unaligned tcache chunk").
// Logging is switched off once instead, before the first decoder.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

} // namespace

Recognizer::Recognizer(const QString& modelDir) {
    silenceLibraryLog();
    const QByteArray hmm = (modelDir + QStringLiteral("/en-us")).toLocal8Bit();
    const QByteArray lm = (modelDir + QStringLiteral("/en-us.lm.bin")).toLocal8Bit();
    const QByteArray dict = (modelDir + QStringLiteral("/cmudict-en-us.dict")).toLocal8Bit();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                   "-dict", dict.constData(), "-samprate", "16000", "-remove_noise", "no", nullptr);
    if (!config) throw std::runtime_error("cannot configure the speech decoder (model directory?)");
    decoder_ = ps_init(config);
    cmd_ln_free_r(config); // the decoder keeps its own reference
    if (!decoder_) throw std::runtime_error("cannot load the speech model");
}

Recognizer::~Recognizer() {
    if (decoder_) ps_free(decoder_);
}

QString Recognizer::recognize(const std::vector<int16_t>& samples) {
    if (ps_start_utt(decoder_) < 0) throw std::runtime_error("the speech decoder cannot start");
    constexpr size_t kChunk = 4096;
    for (size_t offset = 0; offset < samples.size(); offset += kChunk) {
        const size_t count = std::min(kChunk, samples.size() - offset);
        if (ps_process_raw(decoder_, samples.data() + offset, count, FALSE, FALSE) < 0) {
            ps_end_utt(decoder_);
            throw std::runtime_error("the speech decoder failed");
        }
    }
    ps_end_utt(decoder_);
    int32 score = 0;
    const char* hypothesis = ps_get_hyp(decoder_, &score);
    QString text = hypothesis ? QString::fromUtf8(hypothesis) : QString();
    // Alternative pronunciations come back as "word(2)".
    const QRegularExpression variant(QStringLiteral("\\(\\d+\\)"));
    return text.remove(variant).simplified();
}

} // namespace local_server
