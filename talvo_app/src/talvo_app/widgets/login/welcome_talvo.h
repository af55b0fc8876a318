#pragma once

#include <QWidget>

namespace talvo {

// The logo (48) above "Willkommen bei Talvo".
class WelcomeTalvoHeader : public QWidget {
public:
    explicit WelcomeTalvoHeader(QWidget* parent = nullptr);
};

// The welcome header and the four paragraphs about what Talvo does with recordings.
class WelcomeTalvoText : public QWidget {
public:
    explicit WelcomeTalvoText(QWidget* parent = nullptr);
    static QStringList paragraphs();
};

} // namespace talvo
