#pragma once

#include <QWidget>

#include <functional>

namespace talvo {

// The rounded card the tiles of one section sit on.
class SettingsCard : public QWidget {
public:
    explicit SettingsCard(const QList<QWidget*>& tiles, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A titled group of settings tiles: the section header above a card holding the tiles in a column,
// at most 800 wide.
class SettingsSection : public QWidget {
public:
    SettingsSection(const QString& title, const QList<QWidget*>& tiles, QWidget* parent = nullptr);
    const QString& title() const { return title_; }
    SettingsCard* card() const { return card_; }

private:
    QString title_;
    SettingsCard* card_;
};

// A section whose tiles need the screen context (the bloc providers above) to be built.
struct SettingsSectionSpec {
    QString title;
    std::function<QList<QWidget*>(QWidget* context)> tiles;
};

} // namespace talvo
