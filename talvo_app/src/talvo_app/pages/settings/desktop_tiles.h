#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>

namespace talvo {

// The "Desktop" section: running on in the background, the recording indicator and starting at login.
// These belong to this machine and are kept in its preferences, not in the settings record.
QList<QWidget*> desktopTiles(QWidget* context);

// The start-at-login switch with the reason beneath it when the entry could not be changed.
class AutostartTile : public QWidget {
public:
    explicit AutostartTile(QWidget* parent = nullptr);
    QString errorText() const;

private:
    QLabel* error_;
};

} // namespace talvo
