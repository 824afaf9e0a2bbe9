#include "SessionTabPage.h"

#include "app/CoreQueries.h"
#include "app/Translate.h"
#include "app/WindowContext.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SessionTabPage::SessionTabPage(WindowContext &context, WindowType kind, const QJsonObject &arguments,
                               QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_kind(kind)
    , m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(u"sessionTabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->setTabsClosable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        m_tabs->widget(index)->deleteLater();
        m_tabs->removeTab(index);
        Q_EMIT tabsChanged();
    });
    if (arguments.value("id"_L1).isString())
        addSession(arguments);
}

QStringList SessionTabPage::peerIds() const
{
    QStringList ids;
    for (int i = 0; i < m_tabs->count(); ++i)
        ids.append(m_tabs->widget(i)->property("peerId").toString());
    return ids;
}

void SessionTabPage::addSession(const QJsonObject &arguments)
{
    const QString peerId = arguments.value("id"_L1).toString();
    if (peerId.isEmpty())
        return;
    if (m_kind == WindowType::PortForward && selectPeer(peerId))
        return;
    PlatformFFI &ffi = m_context.platformFFI();
    const SessionWindowKind *kind = sessionWindowKind(m_kind);
    const QString waiting = kind ? QLatin1StringView(kind->waitingText) : "Connecting to"_L1;
    auto *page = new QLabel(translate(ffi, waiting) + u" "_s + peerId + u" …"_s);
    page->setAlignment(Qt::AlignCenter);
    page->setProperty("peerId", peerId);
    const QString alias = ffi.ffiBind().mainGetPeerOptionSync(peerId, u"alias"_s);
    const int index = m_tabs->addTab(page, getDesktopTabLabel(ffi, peerId, alias));
    m_tabs->setCurrentIndex(index);
    Q_EMIT tabsChanged();
}

bool SessionTabPage::selectPeer(const QString &peerId)
{
    const int index = int(peerIds().indexOf(peerId));
    if (index < 0)
        return false;
    m_tabs->setCurrentIndex(index);
    return true;
}

QString SessionTabPage::selectedPeerId() const
{
    const QWidget *page = m_tabs->currentWidget();
    return page ? page->property("peerId").toString() : QString();
}

int SessionTabPage::tabCount() const
{
    return m_tabs->count();
}

void SessionTabPage::clearTabs()
{
    while (m_tabs->count() > 0) {
        QWidget *page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        page->deleteLater();
    }
    Q_EMIT tabsChanged();
}
