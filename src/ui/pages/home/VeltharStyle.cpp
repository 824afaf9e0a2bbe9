#include "VeltharStyle.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace ve {

QFont TextStyle::font() const
{
    QFont f;
    // The family the view is designed in, then whatever sans-serif face the machine has.
    f.setFamilies({u"Manrope"_s, u"Inter"_s, u"DejaVu Sans"_s, u"Sans Serif"_s});
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(QFont::Weight(weight));
    // Logical pixels at the reference 96 dpi: a point is 4/3 of a pixel.
    f.setPointSizeF(size * 0.75);
    if (tracking != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    // NB: this Qt offers no switch for OpenType features; the fallback faces' figures are
    // already of equal width, which is what `tabular` asks for.
    return f;
}

void apply(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(style.color));
    p.setColor(QPalette::Text, QColor::fromRgba(style.color));
    label->setPalette(p);
}

QLabel *label(const QString &text, const TextStyle &style, QWidget *parent, bool wrap)
{
    auto *l = new QLabel(parent);
    apply(l, style);
    if (wrap) {
        l->setWordWrap(true);
        l->setTextFormat(Qt::RichText);
        setWrappedText(l, text, style);
    } else {
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
    }
    return l;
}

void setWrappedText(QLabel *label, const QString &text, const TextStyle &style)
{
    const QString html = text.toHtmlEscaped().replace(u'\n', u"<br>"_s);
    label->setText(
        u"<div style=\"line-height:%1%\">%2</div>"_s.arg(qRound(style.height * 100)).arg(html));
}

QString upperLabel(const QString &text)
{
    // QString::toUpper follows Unicode's default rules: the dotted small i becomes a plain I.
    return text.toUpper();
}

QPalette palette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor::fromRgba(kPage));
    p.setColor(QPalette::Base, QColor::fromRgba(kFill));
    p.setColor(QPalette::AlternateBase, QColor::fromRgba(kFill));
    p.setColor(QPalette::WindowText, QColor::fromRgba(kInk));
    p.setColor(QPalette::Text, QColor::fromRgba(kInk));
    p.setColor(QPalette::ButtonText, QColor::fromRgba(kInk));
    p.setColor(QPalette::Button, Qt::white);
    p.setColor(QPalette::Highlight, QColor::fromRgba(kAccent));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(kHint));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor::fromRgba(kHint));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgba(kHint));
    return p;
}

QString css(QRgb color)
{
    const QColor c = QColor::fromRgba(color);
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace ve
