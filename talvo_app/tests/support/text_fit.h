#pragma once

#include "orvel_components/base/buttons/button.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace talvo::testing {

// Where `widget` can be seen inside `window`: its rectangle cut by every ancestor's, except that a scroll
// area's viewport shows the rest of its content by scrolling.
inline QRect visiblePart(const QWidget* widget, const QWidget* window) {
    QRect visible(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        if (auto scroll = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
            scroll && scroll->viewport() == ancestor) {
            return visible;
        }
        visible &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
    }
    return visible & window->rect();
}

// The room a label's text needs at the label's width: one line unless it wraps.
inline QSize neededSize(const QLabel* label) {
    const QRect area =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich || label->textFormat() == Qt::MarkdownText) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        if (label->textFormat() == Qt::MarkdownText) {
            document.setMarkdown(label->text());
        } else {
            document.setHtml(label->text());
        }
        if (label->wordWrap()) {
            document.setTextWidth(area.width());
            return QSize(area.width(), qCeil(document.size().height()));
        }
        return QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
    }
    const QFontMetrics metrics = label->fontMetrics();
    if (label->wordWrap()) {
        // The label's own text layout at its width (with its margins, as its rectangle has them).
        const QRect contents = label->contentsRect();
        return QSize(contents.width(),
                     label->heightForWidth(label->width()) - (label->height() - contents.height()));
    }
    // A line is as tall as the font says, whatever fallback glyphs it holds.
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines) {
        width = qMax(width, metrics.horizontalAdvance(line));
    }
    return QSize(width, metrics.height() + int(lines.size() - 1) * metrics.lineSpacing());
}

// Every text below `window` that a person cannot read whole: a label or button whose text is wider or
// taller than its rectangle, or whose rectangle is cut by the window or a container, unless the text is
// elided ("…") with the full text in its tooltip. One line per fault: the text and the room it had.
inline QStringList cutTexts(QWidget* window) {
    QStringList faults;
    const auto report = [&](const QWidget* widget, const QString& text, QSize needed) {
        faults << QStringLiteral("\"%1\" (%2) needs %3x%4, shows %5x%6 of %7x%8")
                      .arg(text.left(60), QString::fromLatin1(widget->metaObject()->className()))
                      .arg(needed.width())
                      .arg(needed.height())
                      .arg(visiblePart(widget, window).width())
                      .arg(visiblePart(widget, window).height())
                      .arg(widget->width())
                      .arg(widget->height());
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Tooltips and menus are windows of their own.
        if (widget->window() != window || !widget->isVisibleTo(window) || widget->size().isEmpty()) {
            continue;
        }
        // A widget below a hidden one (a page behind the one in front, a closed modal) is not shown.
        bool shown = true;
        for (QWidget* up = widget; up && up != window; up = up->parentWidget()) {
            shown = shown && up->isVisible();
        }
        if (!shown) {
            continue;
        }
        if (auto label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            // Icons are ligatures of the icon font: one glyph, never a text to read.
            if (text.trimmed().isEmpty() || label->font().family() == QStringLiteral("Material Icons")) {
                continue;
            }
            if (text.contains(QChar(0x2026)) && !label->toolTip().isEmpty()) {
                continue;
            }
            const QSize needed = neededSize(label);
            const QRect area = label->contentsRect();
            const QRect visible = visiblePart(label, window);
            // One pixel of rounding either way.
            const bool fits = needed.width() <= area.width() + 1 && needed.height() <= area.height() + 1;
            const bool uncovered =
                visible.width() >= label->width() - 1 && visible.height() >= label->height() - 1;
            if (!fits || !uncovered) {
                report(label, text, needed);
            }
        } else if (auto button = dynamic_cast<orvel::Button*>(widget)) {
            const QSize needed = button->sizeHint();
            const QRect visible = visiblePart(button, window);
            if (button->width() < needed.width() - 1 || visible.width() < button->width() - 1 ||
                visible.height() < button->height() - 1) {
                report(button, button->label(), needed);
            }
        }
    }
    return faults;
}

} // namespace talvo::testing
