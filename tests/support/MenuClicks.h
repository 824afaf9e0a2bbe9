/// Finding and choosing entries of an open menu in view tests, as a user would: entries are
/// found by object name, and a click first moves the pointer onto the entry.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

namespace menuclicks {

/// The entry whose object name is `name`, or null.
inline QAction *entryNamed(const QMenu &menu, const QString &name)
{
    for (QAction *action : menu.actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

/// The object names of the menu's named entries, in order.
inline QStringList entryNames(const QMenu &menu)
{
    QStringList names;
    for (const QAction *action : menu.actions()) {
        if (!action->objectName().isEmpty())
            names.append(action->objectName());
    }
    return names;
}

/// Moves onto the entry named `name`, then clicks it; a missing entry fails the test.
inline void clickEntry(QMenu &menu, const QString &name)
{
    QAction *action = entryNamed(menu, name);
    if (!action) {
        ADD_FAILURE() << "no entry " << name.toStdString();
        return;
    }
    const QPoint at = menu.actionGeometry(action).center();
    QTest::mouseMove(&menu, at);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
}

} // namespace menuclicks
