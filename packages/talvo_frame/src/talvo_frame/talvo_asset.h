#pragma once

#include <QPixmap>
#include <QString>

namespace talvo {

enum class OrvelAssetType { png };

// An asset of the application's resources by its path.
struct TalvoAsset {
    QString path;
    OrvelAssetType type = OrvelAssetType::png;

    QPixmap toAssetImage() const;
    static TalvoAsset logo();
};

} // namespace talvo
