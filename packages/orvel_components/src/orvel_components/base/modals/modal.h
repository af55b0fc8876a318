#pragma once

#include <QCoroTask>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace orvel {

class SimpleTappable;

enum class ModalType { dialog, mobileBottomSheetAndDesktopDialog };
enum class ModalPresentation { dialog, bottomSheet };

// Windows wider than this show dialogs; narrower ones bottom sheets.
constexpr int kDialogMinWindowWidth = 700;
constexpr int kModalRadius = 16;

ModalPresentation resolveModalPresentation(ModalType type, int windowWidth);

// Closes the modal with a value (an invalid QVariant closes it with nothing).
using ModalCloser = std::function<void(const QVariant&)>;
using ModalSection = std::function<QWidget*(const ModalCloser& close)>;

struct ModalBody {
    QString title;
    std::function<QWidget*()> titleBuilder;
    QList<ModalSection> content;
    // Replaces the standard page (title, close button, sections) when given.
    std::function<QWidget*(const ModalCloser& close)> pageBuilder;

    static ModalBody simple(ModalSection content, const QString& title);
};

struct Modal {
    ModalBody body;
    std::function<ModalType(const QWidget* position)> type = [](const QWidget*) { return ModalType::dialog; };

    // Presents the modal in the window of `position` and completes with the value it was closed with.
    static QCoro::Task<QVariant> show(Modal modal, QWidget* position);
};

// 22 pt bold title with 16 pixels of padding.
class ModalTitle : public QLabel {
    Q_OBJECT

public:
    explicit ModalTitle(const QString& title, QWidget* parent = nullptr);
};

// Icon button of modals: tooltip, radius 8.
SimpleTappable* ModalTappable(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                              QWidget* parent = nullptr);

// Carries the closing value to the awaiting show(); lives in the coroutine, not in the widgets.
class ModalResult : public QObject {
    Q_OBJECT
public:
    void finish(const QVariant& value);
    bool isFinished() const { return finished_; }
Q_SIGNALS:
    void done(const QVariant& value);

private:
    bool finished_ = false;
};

// The dimmed layer over the whole window with the dialog or sheet panel on it.
class ModalOverlay : public QWidget {
    Q_OBJECT

public:
    ModalOverlay(QWidget* window, ModalPresentation presentation, ModalResult* result);
    ~ModalOverlay() override;

    void setPanelContent(QWidget* content);
    void close(const QVariant& value);
    ModalPresentation presentation() const { return presentation_; }
    QWidget* panel() const { return panel_; }
    // The popup form of full-height modals: a bigger centred panel with a margin.
    void setPanelLimits(QSize maximum, int margin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the modal's own controls; the screen behind it is out of reach.
    bool focusNextPrevChild(bool next) override;

private:
    void layoutPanel();
    void focusFirstControl();
    QList<QWidget*> reachableControls() const;

    QPointer<ModalResult> result_;
    ModalPresentation presentation_;
    QWidget* panel_;
    QPointer<QWidget> content_;
    QVariantAnimation fade_;
    qreal dim_ = 0;
    QSize maximum_{560, 10000};
    int margin_ = 24;
    int dragStart_ = -1;
    int dragOffset_ = 0;
    bool closing_ = false;
    bool fullHeight_ = false;

    friend class ModalPanel;
};

// The standard modal page: title row with close button, then the content sections.
QWidget* buildModalPage(const ModalBody& body, const ModalCloser& close);

} // namespace orvel
