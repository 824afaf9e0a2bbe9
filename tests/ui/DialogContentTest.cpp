// Dialog text with links: which links open, how trailing punctuation is trimmed when a link is
// opened, and that text is never read as markup.

#include "ui/dialogs/DialogContent.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>

#include "DialogTest.h"

using namespace Qt::StringLiterals;

namespace {

/// The links of a rich-text label, as (shown text, target) pairs, in order.
QList<std::pair<QString, QString>> linksOf(const QLabel &label)
{
    // The label's HTML is parsed back by a document, so the links are read with entities decoded.
    // A run of text with one character format is one fragment, so a link in a single format gives
    // one pair.
    QTextDocument document;
    document.setHtml(label.text());
    QList<std::pair<QString, QString>> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor())
                links.append({fragment.text(), fragment.charFormat().anchorHref()});
        }
    }
    return links;
}

} // namespace

TEST_F(DialogTest, ALinkOpensWithoutTheSentencesTrailingPunctuation)
{
    // `shown` is what the label displays and `opens` is what reaches openUrl. In the second row
    // the four characters !?;, at the end are dropped, while the question mark inside a?b=1 stays.
    // In the last row the closing bracket is not trimmed, so it remains part of the address.
    const struct {
        QString text;
        QString shown;
        QString opens;
    } cases[] = {
        {u"See https://example.com/help. Then retry."_s, u"https://example.com/help."_s,
            u"https://example.com/help"_s},
        {u"Go to https://example.com/a?b=1!?;, now"_s, u"https://example.com/a?b=1!?;,"_s,
            u"https://example.com/a?b=1"_s},
        {u"Plain http://example.org"_s, u"http://example.org"_s, u"http://example.org"_s},
        {u"(https://example.com/x)"_s, u"https://example.com/x)"_s, u"https://example.com/x)"_s},
    };
    const DialogServices dialogServices = services();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::unique_ptr<QLabel> label(createDialogContent(dialogServices, c.text));
        EXPECT_EQ(label->textFormat(), Qt::RichText);
        const auto links = linksOf(*label);
        ASSERT_EQ(links.size(), 1);
        EXPECT_EQ(links.first().first, c.shown);
        // The recorded links pile up over the cases, so the check is for one more than before, not
        // for a total of 1.
        const qsizetype before = opened().size();
        Q_EMIT label->linkActivated(links.first().second);
        ASSERT_EQ(opened().size(), before + 1);
        EXPECT_EQ(opened().last().toString(), c.opens);
        EXPECT_EQ(QTextDocumentFragment::fromHtml(label->text()).toPlainText(), c.text)
            << "the text reads as given";
    }
}

TEST_F(DialogTest, EachOfSeveralLinksOpensItsOwnAddress)
{
    std::unique_ptr<QLabel> label(createDialogContent(
        services(), u"Docs: https://example.com/docs, status: http://status.example.com!"_s));
    const auto links = linksOf(*label);
    ASSERT_EQ(links.size(), 2);
    for (const auto &link : links)
        Q_EMIT label->linkActivated(link.second);
    EXPECT_EQ(opened(),
        (QList<QUrl> {QUrl(u"https://example.com/docs"_s), QUrl(u"http://status.example.com"_s)}));
}

TEST_F(DialogTest, TextIsNeverReadAsMarkup)
{
    const DialogServices dialogServices = services();
    // Without a web address the label stays in plain text mode, where tags are shown as typed and
    // the anchor in the text does not become a link.
    std::unique_ptr<QLabel> plain(
        createDialogContent(dialogServices, u"<b>bold</b> & <a href=\"file:///x\">y</a>"_s));
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain->text(), u"<b>bold</b> & <a href=\"file:///x\">y</a>"_s);

    // The address brings in rich text, so the tags around it have to be escaped or they would
    // vanish from the plain text compared below. The address runs up to the next space, which is
    // why the tag glued to its end belongs to it.
    const QString mixed = u"<i>x</i> https://example.com/<b> <img src=x>"_s;
    std::unique_ptr<QLabel> linked(createDialogContent(dialogServices, mixed));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(linked->text()).toPlainText(), mixed);
    const auto links = linksOf(*linked);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().second, u"https://example.com/<b>"_s);
}

TEST(DialogLinks, OnlyWebAddressesWithAHostMayOpen)
{
    const struct {
        QString link;
        bool opens;
    } cases[] = {
        {u"http://example.com"_s, true},
        {u"https://example.com/path?q=1#f"_s, true},
        {u"HTTPS://EXAMPLE.COM"_s, true},
        {u"httpx://example.com"_s, false},
        {u"https-like:example"_s, false},
        {u"http:/example.com"_s, false},
        {u"http://"_s, false},
        {u"https://exa mple.com"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"ftp://example.com"_s, false},
        {u"velthar://connect/123"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        EXPECT_EQ(externalLinkUrl(c.link).has_value(), c.opens);
    }
}

TEST(DialogLinks, TrailingPunctuationIsTrimmed)
{
    EXPECT_EQ(trimLinkPunctuation(u"https://a.example/x.,;!?"_s), u"https://a.example/x"_s);
    EXPECT_EQ(trimLinkPunctuation(u"https://a.example/x.y"_s), u"https://a.example/x.y"_s);
    // Text made of nothing but punctuation shrinks to empty. Qt treats a null and an empty string
    // as equal, so this check does not tell which one comes back.
    EXPECT_EQ(trimLinkPunctuation(u"..."_s), QString());
}
