#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QStackedWidget;
class QLabel;

namespace talvo {

// One library or font the program contains, with its licence text as its Debian package states it.
struct LicenseEntry {
    QString name;
    QString package;
    QString text;
};

// The entries collected into the resources at build time, in display order.
QList<LicenseEntry> bundledLicenses();
// A common licence text that copyright files refer to ("GPL-2", "LGPL-2.1", ...); empty if not bundled.
QString bundledCommonLicense(const QString& name);

// "Lizenzen": the application name and version, the list of every library and font with its licence,
// and one licence text at a time. The back button returns from a text to the list, then closes the page.
class LicensesPage : public QWidget {
public:
    explicit LicensesPage(const QString& applicationName, QWidget* parent = nullptr);
    int entryCount() const { return entries_.size(); }
    void showEntry(int index);
    bool isShowingEntry() const;
    QString shownText() const;

private:
    void back();

    QList<LicenseEntry> entries_;
    QStackedWidget* stack_;
    QLabel* detailTitle_;
    QPlainTextEdit* detailText_;
};

} // namespace talvo
