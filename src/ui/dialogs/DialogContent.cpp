/*
 * Turns a message into what a dialog shows: translateText looks up its translatable pieces, and
 * createDialogContent builds a selectable label in which web addresses are links. A message
 * without addresses stays plain text; one with them becomes escaped HTML, while the label keeps
 * the raw text to measure itself by. A click passes through trimLinkPunctuation and
 * externalLinkUrl before the services open the address.
 */
#include "DialogContent.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>

#include "common/Logging.h"
#include "ui/dialogs/DialogServices.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kBodyPixelSize = 15;
constexpr char kLinkColor[] = "#2196F3";

const QRegularExpression &linkPattern()
{
    static const QRegularExpression pattern(uR"((https?://[^\s]+))"_s);
    return pattern;
}

QString linkHtml(const QString &link)
{
    // One arg() call fills all three places in a single pass, so a percent sequence inside the
    // address is not taken for a placeholder.
    return u"<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>"_s.arg(
        link.toHtmlEscaped(), QLatin1String(kLinkColor), link.toHtmlEscaped());
}

/// Plain text inside rich text: escaped; blanks and line breaks are kept by the enclosing block.
QString plainHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString translateText(const DialogServices &services, const QString &text)
{
    if (text.startsWith("Failed"_L1) && text.contains(": "_L1)) {
        QStringList pieces = text.split(u": "_s);
        for (QString &piece : pieces)
            piece = services.tr(piece);
        return pieces.join(u": "_s);
    }
    // "some_tip more words" is looked up as "some_tip" and "more words"; text without a blank, or
    // starting with one, is looked up whole.
    const qsizetype blank = text.indexOf(u' ');
    if (blank > 0 && text.left(blank).endsWith("_tip"_L1))
        return services.tr(text.left(blank)) + u' ' + services.tr(text.mid(blank + 1));
    return services.tr(text);
}

QString trimLinkPunctuation(const QString &link)
{
    static const QRegularExpression trailing(u"[.,;!?]+$"_s);
    QString trimmed = link;
    return trimmed.remove(trailing);
}

std::optional<QUrl> externalLinkUrl(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != "http"_L1 && scheme != "https"_L1) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

void openDialogLink(const DialogServices &services, const QString &link)
{
    if (const auto url = externalLinkUrl(link)) {
        services.open(*url);
        return;
    }
    qCWarning(lcWindows).noquote()
        << "a dialog link that is not an http or https address is not opened:" << link.left(80);
}

DialogTextLabel::DialogTextLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
}

QSize DialogTextLabel::sizeHint() const
{
    // For rich text, text() holds the markup, whose width would be wrong, so the typed source is
    // measured instead.
    const QString source = m_plain.isEmpty() && textFormat() == Qt::PlainText ? text() : m_plain;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString &line : source.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int width = widest + 2 * margin() + margins.left() + margins.right() + 1;
    return {width, heightForWidth(width)};
}

QLabel *createDialogContent(const DialogServices &services, const QString &text)
{
    auto *label = new DialogTextLabel;
    label->setObjectName(u"dialogContent"_s);
    QFont font = label->font();
    font.setPixelSize(kBodyPixelSize);
    label->setFont(font);
    label->setPlainSource(text);

    QRegularExpressionMatchIterator matches = linkPattern().globalMatch(text);
    if (!matches.hasNext()) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return label;
    }
    QString html = u"<div style=\"white-space:pre-wrap;\">"_s;
    qsizetype last = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        html += plainHtml(text.mid(last, match.capturedStart() - last));
        html += linkHtml(match.captured());
        last = match.capturedEnd();
    }
    html += plainHtml(text.mid(last)) + u"</div>"_s;
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    // With this off, QLabel emits linkActivated instead of opening the address itself, so each
    // click goes through openDialogLink.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label,
        [services](const QString &link) { openDialogLink(services, trimLinkPunctuation(link)); });
    return label;
}
