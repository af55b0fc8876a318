/*
 * Renders the spans as one rich-text label. Spans with a callback become links whose target is
 * their index, and a click on a link runs that span's callback through activate.
 */
#include "talvo_app/widgets/login/tappable_text_span.h"

namespace talvo {

TappableText::TappableText(QList<TappableTextSpan> spans, QWidget* parent) : QLabel(parent), spans_(std::move(spans)) {
    QString html;
    for (qsizetype i = 0; i < spans_.size(); ++i) {
        const TappableTextSpan& span = spans_[i];
        // Text is escaped, so spans show literally and cannot add markup.
        const QString text = span.text.toHtmlEscaped();
        const QString style = span.color.isValid() ? QStringLiteral(" style=\"color:%1;text-decoration:none\"").arg(span.color.name())
                                                   : QString();
        if (span.onTap) {
            // Span i gets href "#i", e.g. "#2" for the third span; the linkActivated handler
            // strips the '#' with mid(1).
            html += QStringLiteral("<a href=\"#%1\"%2>%3</a>").arg(i).arg(style, text);
        } else if (span.color.isValid()) {
            html += QStringLiteral("<span%1>%2</span>").arg(style, text);
        } else {
            html += text;
        }
    }
    setTextFormat(Qt::RichText);
    setText(html);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) { activate(link.mid(1).toInt()); });
}

void TappableText::activate(int index) {
    // Out-of-range indexes and spans without a callback are ignored.
    if (index >= 0 && index < spans_.size() && spans_[index].onTap) {
        spans_[index].onTap();
    }
}

} // namespace talvo
