#pragma once

#include "talvo_frame/desktop_header.h"

#include "orvel_components/container/page_container.h"

namespace talvo {

struct DesktopContainerOptions {
    std::optional<orvel::PageHeaderBackAction> backAction;
    std::function<void()> settingsAction;
    std::function<void()> homeAction;
    QList<QWidget*> headerActions;
};

// A screen: the desktop header on the header background, then the kit's page container with the title,
// actions, back action and content.
class DesktopContainer : public QWidget {
public:
    DesktopContainer(const QString& title, QWidget* content, DesktopContainerOptions options = {},
                     QWidget* parent = nullptr);
    DesktopHeader* header() const { return header_; }
    orvel::PageContainer* page() const { return page_; }

private:
    DesktopHeader* header_;
    orvel::PageContainer* page_;
};

// A page that shows a Markdown document from the application's assets, at most 800 wide.
class MarkdownAssetPage : public QWidget {
public:
    MarkdownAssetPage(std::function<QString(const QWidget* context)> title, const QString& assetPath,
                      QWidget* parent = nullptr);
    bool isLoaded() const { return loaded_; }
    QString markdown() const { return markdown_; }

    // Resource path first (":/" + path), then the file system.
    static QString loadAsset(const QString& assetPath);

private:
    bool loaded_ = false;
    QString markdown_;
};

} // namespace talvo
