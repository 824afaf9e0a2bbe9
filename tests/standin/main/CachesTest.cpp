// The address-book and group caches: answered only under the token they were pulled with.

#include <fstream>
#include <functional>

#include "QuorvaneMainOps.h"
#include "StandinFixture.h"

using namespace Qt::StringLiterals;

// Runs the same checks on the address-book and group caches, which differ only in their calls and
// their file. A test signs in by setting the access_token option, saves a cache that carries a
// token, and loads it back; the text comes back only while the two tokens agree. In other cases,
// such as a cleared cache or a damaged file, the load gives an empty string and not an error.
class Caches : public StandinTest
{
protected:
    struct Family {
        const char *name;
        const char *file;
        std::function<QFuture<void>(const QString &)> save;
        std::function<QFuture<QString>()> load;
        std::function<QFuture<void>()> clear;
    };
    std::vector<Family> families()
    {
        // The lambdas capture the fixture and not a copy of its state, so a Family can be used
        // only while the test object lives.
        return {
            {"address books", "ab_cache.json",
                [&](const QString &j) { return mainOps().mainSaveAb(j); },
                [&] { return mainOps().mainLoadAb(); }, [&] { return mainOps().mainClearAb(); }},
            {"groups", "group_cache.json",
                [&](const QString &j) { return mainOps().mainSaveGroup(j); },
                [&] { return mainOps().mainLoadGroup(); },
                [&] { return mainOps().mainClearGroup(); }}};
    }
    // No provider is involved: the option alone decides which token the caches are compared with,
    // and an empty string means signed out.
    void signIn(const QString &token)
    {
        testcore::resultOf(mainOps().mainSetLocalOption(u"access_token"_s, token));
    }
};

TEST_F(Caches, ACacheIsAnsweredOnlyUnderTheTokenItWasPulledWith)
{
    const QString cache = uR"({"ab_entries":[{"guid":"1"}],"access_token":"token-a","z":1.0})"_s;
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        signIn(u"token-a"_s);
        testcore::resultOf(f.save(cache));
        // The comparison is on the text, so a cache that was parsed and written again with 1 in
        // place of 1.0 would fail.
        EXPECT_EQ(testcore::resultOf(f.load()), cache) << "keys, their order and number forms kept";

        signIn(u"token-b"_s);
        EXPECT_EQ(testcore::resultOf(f.load()), QString()) << "another sign-in's cache";
        signIn(QString());
        EXPECT_EQ(testcore::resultOf(f.load()), QString()) << "signed out";

        // The matching token has to be back before the restart check, or the load would be empty
        // whether or not the file survived.
        signIn(u"token-a"_s);
        restartStores();
        EXPECT_EQ(testcore::resultOf(f.load()), cache) << "kept across a restart";

        // The clear runs while the matching token is signed in, so the empty answer comes from the
        // clear and not from a token mismatch.
        testcore::resultOf(f.clear());
        EXPECT_EQ(testcore::resultOf(f.load()), QString());
    }
}

TEST_F(Caches, BadInputNeitherCrashesNorLosesTheCache)
{
    signIn(u"t"_s);
    for (const Family &f : families()) {
        SCOPED_TRACE(f.name);
        const QString good = uR"({"access_token":"t","peers":[]})"_s;
        testcore::resultOf(f.save(good));
        EXPECT_TRUE(testcore::errorOf(f.save(u"[1,2]"_s))) << "not an object: refused";
        EXPECT_TRUE(testcore::errorOf(f.save(u"{broken"_s)));
        EXPECT_EQ(testcore::resultOf(f.load()), good) << "the earlier cache stays";

        // The temporary stream truncates the file and closes at the end of this statement, so the
        // broken text is on disk before the load.
        std::ofstream(dataFile(f.file)) << "{not json";
        EXPECT_EQ(testcore::resultOf(f.load()), QString()) << "an unreadable file is no cache";

        testcore::resultOf(f.save(uR"({"peers":[]})"_s));
        EXPECT_EQ(testcore::resultOf(f.load()), QString()) << "a cache without a token is no match";
    }
}
