#pragma once

#include <QWidget>

namespace orvel {
class PageContainer;
}

namespace talvo {

// "Info": the welcome text of the login screens, under a header without actions; its back button
// closes the page.
class InfoPage : public QWidget {
public:
    explicit InfoPage(QWidget* parent);
    orvel::PageContainer* page() const { return page_; }

private:
    orvel::PageContainer* page_;
};

} // namespace talvo
