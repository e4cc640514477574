#include "session/StartUrl.h"

#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// User, password ("<none>" without one), host, port and folder.
std::tuple<QString, QString, QString, int, QString> Parts(const QString& address)
{
    const TStartUrl url = ParseStartUrl(address);
    return {url.user, url.password.value_or(QStringLiteral("<none>")), url.host, url.port, url.folder};
}

}  // namespace

TEST(StartUrl, ReadsTheSchemeUserPasswordHostPortAndTheDecodedAbsoluteFolder)
{
    const QString address = QStringLiteral("ftp://us%40er:p%3Ass@example.org:2121/%2Fpub//a%20b/");
    EXPECT_EQ(Parts(address), std::tuple("us@er", "p:ss", "example.org", 2121, "/pub/a b"));
    EXPECT_EQ(ParseStartUrl(address).Display(), QStringLiteral("ftp://us%40er@example.org:2121/pub/a b"));  // no password
    // No folder is the login folder; an empty password is a password: nothing is asked.
    EXPECT_EQ(Parts(QStringLiteral("FTP://[::1]")), std::tuple("", "<none>", "::1", 21, QString()));
    EXPECT_EQ(Parts(QStringLiteral("ftp://user:@h/")), std::tuple("user", "", "h", 21, "/"));
    EXPECT_EQ(Parts(QStringLiteral("ftp://user@h")), std::tuple("user", "<none>", "h", 21, QString()));

    // An SFTP address defaults to the SSH port and shows its scheme.
    const TStartUrl sftp = ParseStartUrl(QStringLiteral("SFTP://me@host/home/me"));
    EXPECT_TRUE(sftp.sftp);
    EXPECT_EQ(sftp.port, 22);
    EXPECT_EQ(sftp.Display(), QStringLiteral("sftp://me@host/home/me"));
    EXPECT_EQ(ParseStartUrl(QStringLiteral("sftp://host:2222")).Display(), QStringLiteral("sftp://host:2222"));
    EXPECT_FALSE(ParseStartUrl(QStringLiteral("ftp://host:22")).sftp);
    EXPECT_EQ(ParseStartUrl(QStringLiteral("ftp://host:22")).Display(), QStringLiteral("ftp://host:22"));
}

TEST(StartUrl, TellsAddressesFromPathsAndRefusesWhatItCannotReach)
{
    const auto read = [](const QString& argument) {
        const TStartArguments start = ReadStartArguments({argument});
        return start.url.isEmpty() ? QStringLiteral("folder ") + start.localFolder : QStringLiteral("url ") + start.url;
    };
    EXPECT_EQ(read(QStringLiteral("ftp://h/")), QStringLiteral("url ftp://h/"));
    EXPECT_EQ(read(QStringLiteral("/tmp/ftp://x")), QStringLiteral("folder /tmp/ftp://x"));
    EXPECT_EQ(read(QStringLiteral("notes:2024")), QStringLiteral("folder notes:2024"));  // a folder may be named so
    EXPECT_EQ(read(QStringLiteral("file:///tmp/a%20b")), QStringLiteral("folder /tmp/a b"));
    // A file shows its folder.
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_EQ(read(program), QStringLiteral("folder ") + QFileInfo(program).absolutePath());
    EXPECT_EQ(read(QUrl::fromLocalFile(program).toString()), QStringLiteral("folder ") + QFileInfo(program).absolutePath());
    EXPECT_EQ(ReadStartArguments({}).localFolder, QString());
    for (const char* bad : {"http://h/", "ssh://h/", "ftp:///pub", "ftp://h:0/", "ftp://h:70000/", "ftp://h:x/"})
        EXPECT_THROW(ParseStartUrl(QString::fromLatin1(bad)), EStartUrlError) << bad;
}
