/// A window-sized overlay area with a dialog manager over it, for tests of the dialog layer:
/// translations show as "[key]", opened links are recorded instead of launched, and timers run
/// on a fake clock.
#pragma once

#include <gtest/gtest.h>
#include <memory>

#include <QCoreApplication>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include "FakeClock.h"
#include "ui/dialogs/BackActionHooks.h"
#include "ui/dialogs/CustomAlertDialog.h"
#include "ui/dialogs/DialogServices.h"
#include "ui/dialogs/OverlayDialogManager.h"

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 640);
        m_overlay = new QWidget(m_window.get());
        m_overlay->setGeometry(0, 0, 900, 640);
        m_window->show();
        m_hooks = new BackActionHooks(m_window.get());
        m_manager = std::make_unique<OverlayDialogManager>(services());
        m_manager->setWindowOverlay(m_overlay);
    }

    void TearDown() override
    {
        m_manager.reset();
        m_window.reset();
        flushDeletes();
    }

    DialogServices services()
    {
        DialogServices services;
        services.translate = [](const QString &key) -> QString { return u'[' + key + u']'; };
        services.openUrl = [this](const QUrl &url) { m_opened.append(url); };
        services.clock = &m_clock;
        services.backHooks = m_hooks;
        return services;
    }

    OverlayDialogManager &manager() { return *m_manager; }
    void dropManager() { m_manager.reset(); }
    QWidget *overlay() { return m_overlay; }
    QWidget *window() { return m_window.get(); }
    FakeClock &clock() { return m_clock; }
    BackActionHooks &hooks() { return *m_hooks; }
    const QList<QUrl> &opened() const { return m_opened; }

    CustomAlertDialog *frame(const QString &tag)
    {
        return qobject_cast<CustomAlertDialog *>(m_manager->dialog(tag));
    }

    /// The object names of a dialog's buttons, left to right.
    static QStringList buttonNames(CustomAlertDialog *dialog)
    {
        QStringList names;
        for (QWidget *action : dialog->actions())
            names.append(action->objectName());
        return names;
    }

    /// Dialog views that are on screen in the overlay area.
    int visibleDialogs()
    {
        int count = 0;
        for (QWidget *child : m_overlay->findChildren<QWidget *>(
                 QStringLiteral("dialogOverlayEntry"), Qt::FindDirectChildrenOnly))
            count += child->isVisible() ? 1 : 0;
        return count;
    }

    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<QWidget> m_window;
    QWidget *m_overlay = nullptr;
    BackActionHooks *m_hooks = nullptr;
    FakeClock m_clock;
    QList<QUrl> m_opened;
    std::unique_ptr<OverlayDialogManager> m_manager;
};

/// The result of a finished dialog future; none (invalid) when it has not finished.
inline QVariant resultOf(const QFuture<QVariant> &future)
{
    return future.isFinished() ? future.result() : QVariant();
}

/// Clicks a dialog's button by its object name.
inline void press(QWidget *dialog, const QString &name)
{
    auto *button = dialog->findChild<QPushButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}
