#include "talvo_frame/talvo_asset.h"

#include <QImageReader>

namespace talvo {
namespace {

QByteArray formatOf(OrvelAssetType type) {
    switch (type) {
    case OrvelAssetType::png:
        return QByteArrayLiteral("png");
    }
    return {};
}

} // namespace

// The format is named and never guessed: guessing makes the image reader load every image format plugin to
// ask each whether it reads the file (five shared libraries at the first paint, for a PNG that Qt reads
// itself).
QPixmap TalvoAsset::toAssetImage() const {
    QImageReader reader(QStringLiteral(":/") + path, formatOf(type));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

TalvoAsset TalvoAsset::logo() {
    return {QStringLiteral("packages/talvo_components/assets/logo/logo.png"), OrvelAssetType::png};
}

} // namespace talvo
