/// A window's user, address-book and group models made side by side (as the window has them),
/// over the stand-in core and the local account server. A login through the user model pulls
/// the books and groups, as at start-up.
#pragma once

#include <QJsonDocument>

#include "AccountTest.h"
#include "models/accounts/AbBooks.h"
#include "models/accounts/AbModel.h"
#include "models/accounts/GroupModel.h"
#include "models/accounts/UserModel.h"

class AccountModelsTest : public AccountTest
{
protected:
    struct Models {
        explicit Models(ModelContext &window)
            : ab(new AbModel(window, &owner))
            , groups(new GroupModel(window, &owner))
            , user(new UserModel(window, &owner))
        {
        }
        QObject owner;
        AbModel *ab;
        GroupModel *groups;
        UserModel *user;
    };

    void TearDown() override
    {
        m_models.reset();
        AccountTest::TearDown();
    }

    /// The models, made on first use (set the window's role before, for the sync timer).
    Models &models()
    {
        if (!m_models)
            m_models = std::make_unique<Models>(window());
        return *m_models;
    }
    AbModel &ab() { return *models().ab; }
    GroupModel &groups() { return *models().groups; }
    UserModel &user() { return *models().user; }
    /// Another set of models of the same window, as after a restart.
    void restart() { m_models = std::make_unique<Models>(window()); }

    void setOption(const QString &key, const QString &value)
    {
        testcore::resultOf(window().options().setLocalOption(key, value));
    }
    void setUiOption(const QString &key, const QString &value)
    {
        testcore::resultOf(window().options().setLocalUiOption(key, value));
    }

    /// Logs `name` in with `token`: the server confirms the user, then books and groups pull
    /// (which may log out again).
    void logIn(const QString &token = u"tok-1"_s, const QByteArray &name = "ann")
    {
        logInAndPull(token, name);
        ASSERT_EQ(user().userName(), QString::fromUtf8(name));
    }
    void logInAndPull(const QString &token = u"tok-1"_s, const QByteArray &name = "ann")
    {
        setOption(u"access_token"_s, token);
        server.route("POST", "/api/currentUser",
            {FakeAccountServer::Answer(200, R"({"name":")" + name + R"("})")});
        resultOf(user().refreshCurrentUser());
    }

    /// A personal book `guid` with `peers` peers ("p1"…), no shared books, no tags.
    void servePersonalBook(const QByteArray &guid, qint64 peers)
    {
        server.route("POST", "/api/ab/personal",
            {FakeAccountServer::Answer(200, R"({"guid":")" + guid + R"("})")});
        server.route("POST", "/api/ab/settings",
            {FakeAccountServer::Answer(200, R"({"max_peer_one_ab":0})")});
        server.routePages("POST", "/api/ab/peers", peers, [](qint64 i) -> QByteArray {
            return R"({"id":"p)" + QByteArray::number(i + 1) + R"(","hostname":"h)"
                + QByteArray::number(i + 1) + R"("})";
        });
        server.route("POST", "/api/ab/tags/" + guid, {FakeAccountServer::Answer(200, "[]")});
    }

    QStringList bookNames()
    {
        QStringList names;
        for (const BaseAb *book : ab().books())
            names.append(book->name());
        return names;
    }
    QStringList peerIds(const BaseAb &book)
    {
        QStringList ids;
        for (const Peer &peer : book.peers())
            ids.append(peer.id);
        return ids;
    }
    /// The "current" query items of the requests to `path`, in order.
    QStringList pagesAsked(const QByteArray &path)
    {
        QStringList pages;
        for (const FakeAccountServer::Request &request : server.requestsTo(path))
            pages.append(request.queryItem(u"current"_s));
        return pages;
    }
    /// Waits until `done` holds, moving the fake clock on as the requests need.
    void settleUntil(const std::function<bool()> &done)
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (clock().pendingTimers() > 0)
                    clock().advance(HttpHelper::kPollInterval);
                return done();
            },
            15000));
    }

private:
    std::unique_ptr<Models> m_models;
};
