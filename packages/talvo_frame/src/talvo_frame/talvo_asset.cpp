#include "talvo_frame/talvo_asset.h"

namespace talvo {

QPixmap TalvoAsset::toAssetImage() const { return QPixmap(QStringLiteral(":/") + path); }

TalvoAsset TalvoAsset::logo() {
    return {QStringLiteral("packages/talvo_components/assets/logo/logo.png"), OrvelAssetType::png};
}

} // namespace talvo
