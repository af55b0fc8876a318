/*
 * Builds the feedback form: a header card, category chips, five rating buttons, a text field and a
 * send row. The page creates its own FeedbackBloc. Each section is rebuilt from one of the bloc's
 * subjects, and every tap or edit writes back into that subject. The bloc is also provided to the
 * frame through MultiBlocProvider. Sending is offered only when the text has something besides
 * whitespace; after sending, the page goes back if it is still visible. The chips and rating
 * buttons paint their surface in paintSurface and their icon and text in paintEvent.
 */
#include "talvo_app/pages/feedback/feedback_page.h"

#include "talvo_app/widgets/layout/flow_layout.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/section_header.h"
#include "orvel_components/base/other/styled_textfield.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "talvo_app/widgets/frame/authenticated_desktop_container.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {
namespace {

// Translucent primary tint: 25% opacity in dark themes, 12% in light ones, shared by the badge,
// selected chips and filled rating buttons.
QColor lightBlue(const orvel::AppTheme& theme) {
    QColor color = theme.palette.primary;
    color.setAlphaF(theme.isDark() ? 0.25f : 0.12f);
    return color;
}

// Wrapped plain-text label used for the explanatory lines.
QLabel* line(const QString& text) {
    auto label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The header card's icon: the feedback symbol on a light blue rounded square.
class FeedbackBadge : public QWidget {
public:
    // The 10-pixel inset in paintEvent leaves a 24-pixel icon box, matching the icon size passed.
    FeedbackBadge() { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override {
        const orvel::AppTheme& theme = orvel::AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(lightBlue(theme));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        orvel::paintIcon(painter, QRectF(rect()).adjusted(10, 10, -10, -10), QStringLiteral("feedback"), theme.palette.primary, 24);
    }
};

QWidget* headerCard() {
    auto content = new QWidget;
    auto row = new QHBoxLayout(content);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->addWidget(new FeedbackBadge, 0, Qt::AlignVCenter);
    auto texts = new QVBoxLayout;
    auto title = new QLabel(QCoreApplication::translate("FeedbackPage", "Ihr Feedback ist uns wichtig!"));
    QFont font = title->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    // Link role gives the title the palette's link colour.
    title->setForegroundRole(QPalette::Link);
    // Wraps in a narrow window instead of widening the page beyond it.
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(
        line(QCoreApplication::translate("FeedbackPage", "Helfen Sie uns dabei, Talvo zu verbessern")));
    row->addLayout(texts, 1);
    return new orvel::OrvelGradientCard(content);
}

// page is a QPointer because the widget may be deleted while the submit is awaited; the check then
// fails instead of touching a dead widget.
QCoro::Task<> sendAndGoBack(QPointer<QWidget> page, std::shared_ptr<FeedbackBloc> bloc, std::function<void()> onBack) {
    co_await bloc->submitFeedback();
    // No going back if the user already left the page or no back action was given.
    if (page && page->isVisible() && onBack) {
        onBack();
    }
}

} // namespace

CategoryChip::CategoryChip(const FeedbackCategoryInfo& category, bool selected, std::function<void()> onTap, QWidget* parent)
    : orvel::Tappable(parent), category_(category), selected_(selected) {
    setRadius(10);
    setOnTap(std::move(onTap));
    setAccessibleName(category.label);
    // Exposed as a radio button with its checked state, since exactly one category is shown as
    // selected.
    setAccessibleRole(QAccessible::RadioButton);
    setAccessibleChecked(selected);
}

QSize CategoryChip::sizeHint() const {
    QFont font = this->font();
    // Uses the same weight as paintEvent, so a selected chip's bold label still fits.
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    // Width is the label plus 18 for the icon, 8 gap and 28 padding (14 per side); a 60-pixel
    // label gives 114 by 38.
    return QSize(QFontMetrics(font).horizontalAdvance(category_.label) + 18 + 8 + 28, 38);
}

void CategoryChip::paintSurface(QPainter& painter) {
    const orvel::AppTheme& theme = orvel::AppTheme::of(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A selected chip gets a 2-pixel primary border; others get a 1-pixel plain border.
    const int border = selected_ ? 2 : 1;
    QColor outline = selected_ ? theme.palette.primary : theme.palette.border;
    painter.setPen(QPen(outline, border));
    painter.setBrush(selected_ ? lightBlue(theme) : theme.scheme.surface);
    // Inset by half the pen width so the whole stroke stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(border / 2.0, border / 2.0, -border / 2.0, -border / 2.0), radius(), radius());
}

void CategoryChip::paintEvent(QPaintEvent* event) {
    // The base class paints the surface first; icon and label are then drawn over it.
    orvel::Tappable::paintEvent(event);
    const orvel::AppTheme& theme = orvel::AppTheme::of(this);
    const QColor foreground = selected_ ? theme.palette.primary : theme.palette.mutedForeground;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Icon at x 14, 18 square, centred vertically.
    orvel::paintIcon(painter, QRectF(14, (height() - 18) / 2.0, 18, 18), category_.icon, foreground, 18);
    QFont font = this->font();
    font.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(foreground);
    // Label starts after padding, icon and gap (14 + 18 + 8 = 40) and runs to the right edge.
    painter.drawText(QRect(14 + 18 + 8, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, category_.label);
}

QString RatingButton::tooltipFor(int value) {
    // 1 gives "1 Stern"; every other value takes the plural form, for example "3 Sterne".
    return QString::number(value) + (value == 1 ? QCoreApplication::translate("FeedbackPage", " Stern")
                                                : QCoreApplication::translate("FeedbackPage", " Sterne"));
}

RatingButton::RatingButton(int value, bool filled, std::function<void()> onTap, QWidget* parent)
    : orvel::Tappable(parent), filled_(filled) {
    setRadius(10);
    setOnTap(std::move(onTap));
    setTooltipText(tooltipFor(value));
    // The screen reader hears the same count as the tooltip.
    setAccessibleName(tooltipFor(value));
    setAccessibleRole(QAccessible::RadioButton);
}

void RatingButton::paintSurface(QPainter& painter) {
    // Unfilled buttons get no background, only the grey outline icon.
    if (!filled_) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lightBlue(orvel::AppTheme::of(this)));
    painter.drawRoundedRect(QRectF(rect()), radius(), radius());
}

void RatingButton::paintEvent(QPaintEvent* event) {
    orvel::Tappable::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // 8-pixel inset around the 24-pixel icon.
    const QRectF box = QRectF(rect()).adjusted(8, 8, -8, -8);
    if (filled_) {
        orvel::paintIcon(painter, box, QStringLiteral("mic"), orvel::AppTheme::of(this).palette.primary, 24);
    } else {
        orvel::paintIcon(painter, box, QStringLiteral("mic_none"), QColor(0xFF9E9E9E), 24);
    }
}

FeedbackPage::FeedbackPage(std::shared_ptr<TalvoBackendBloc> backendBloc, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), bloc_(FeedbackBloc::create(std::move(backendBloc))) {
    // Local copy for the lambdas; each capture holds its own reference to the bloc.
    auto bloc = bloc_;
    auto body = new QWidget;
    auto column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(headerCard());

    column->addSpacing(8);
    column->addWidget(new orvel::SectionHeader(QCoreApplication::translate("FeedbackPage", "Kategorie")));
    column->addWidget(new orvel::DataSubjectBuilder<FeedbackCategory>(
        bloc->category(), [bloc](QWidget*, FeedbackCategory current) -> QWidget* {
            auto holder = new QWidget;
            auto flow = new FlowLayout(holder, 8);
            for (const FeedbackCategoryInfo& category : feedbackCategories()) {
                const FeedbackCategory value = category.value;
                // Each chip captures its own category value; tapping it writes that value to the
                // subject, which rebuilds the chips with the new selection.
                flow->addWidget(new CategoryChip(category, value == current, [bloc, value] { bloc->category().add(value); }));
            }
            return holder;
        }));

    column->addSpacing(8);
    column->addWidget(new orvel::SectionHeader(QCoreApplication::translate("FeedbackPage", "Bewertung")));
    column->addWidget(line(
        QCoreApplication::translate("FeedbackPage", "Wie bewerten Sie Ihre bisherige Erfahrung mit Talvo?")));
    column->addWidget(new orvel::DataSubjectBuilder<int>(bloc->rating(), [bloc](QWidget*, int rating) -> QWidget* {
        auto holder = new QWidget;
        auto row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // Buttons up to the rating are filled, but only the one equal to it is marked checked:
        // rating 3 fills 1 to 3 and checks 3.
        for (int n = 1; n <= 5; ++n) {
            auto button = new RatingButton(n, n <= rating, [bloc, n] { bloc->rating().add(n); });
            button->setAccessibleChecked(n == rating);
            row->addWidget(button);
        }
        row->addStretch(1);
        return holder;
    }));

    column->addSpacing(8);
    column->addWidget(new orvel::SectionHeader(QCoreApplication::translate("FeedbackPage", "Ihr Feedback")));
    column->addWidget(line(QCoreApplication::translate(
        "FeedbackPage", "Teilen Sie uns Ihre Gedanken, Verbesserungsvorschläge oder Probleme mit.")));
    orvel::StyledTextfieldOptions fieldOptions;
    fieldOptions.hint = QCoreApplication::translate("FeedbackPage", "Beschreiben Sie Ihr Feedback hier...");
    fieldOptions.minLines = 4;
    fieldOptions.maxLines = 6;
    // Every edit is pushed to the bloc, which drives the send row below.
    fieldOptions.onChanged = [bloc](const QString& text) { bloc->feedbackText().add(text); };
    textField_ = new orvel::StyledTextfield(fieldOptions);
    textField_->editor()->setAccessibleName(QCoreApplication::translate("FeedbackPage", "Ihr Feedback"));
    // Puts the cursor in the text field when the page appears.
    orvel::focusFirstWhenShown(textField_->editor());
    column->addWidget(textField_);

    column->addSpacing(8);
    // Guarded pointer for the send action, which may run after the page is gone.
    QPointer<QWidget> self(this);
    column->addWidget(new orvel::CombinedDataSubjectBuilder<bool, QString>(
        bloc->sending(), bloc->feedbackText(),
        [bloc, self, onBack](QWidget*, bool sending, const QString& text) -> QWidget* {
            auto holder = new QWidget;
            auto row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(10);
            // While sending, the button is given no action, so a second submit cannot be started.
            if (sending) {
                row->addWidget(new orvel::ProgressIndicator(16));
                row->addWidget(
                    new orvel::Button(QCoreApplication::translate("FeedbackPage", "Wird gesendet..."),
                                      nullptr, orvel::ButtonType::primary));
            } else {
                std::function<void()> send;
                // Whitespace-only text leaves send empty, so the button gets no action.
                if (!text.trimmed().isEmpty()) {
                    send = [bloc, self, onBack] { orvel::fireAndForget(sendAndGoBack(self, bloc, onBack)); };
                }
                row->addWidget(
                    new orvel::Button(QCoreApplication::translate("FeedbackPage", "Feedback senden"), send,
                                      orvel::ButtonType::primary, QStringLiteral("send")));
            }
            row->addStretch(1);
            return holder;
        }));
    column->addStretch(1);

    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(new orvel::LimitedContainerPadded(body));

    AuthenticatedDesktopContainerOptions frame;
    // The same onBack serves the header's back action and the return after sending.
    frame.backAction = onBack;
    frame.currentPageState = FeedbackNavigationState{};
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Wraps the container in a provider of bloc_, so widgets below it can look up the page's
    // FeedbackBloc.
    outer->addWidget(orvel::MultiBlocProvider::build(
        {orvel::BlocDefiner(bloc_)},
        new AuthenticatedDesktopContainer(parent, QCoreApplication::translate("FeedbackPage", "Feedback"),
                                          scroll, frame, this)));
}

} // namespace talvo
