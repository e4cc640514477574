#include "session/StartUrl.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(StartUrl, ReadsUserPasswordHostPortAndTheDecodedAbsoluteFolder)
{
    const TStartUrl full = ParseStartUrl(QStringLiteral("ftp://us%40er:p%3Ass@example.org:2121/%2Fpub//a%20b/"));
    EXPECT_EQ(full.user, QStringLiteral("us@er"));
    EXPECT_EQ(full.password, QStringLiteral("p:ss"));
    EXPECT_EQ(full.host, QStringLiteral("example.org"));
    EXPECT_EQ(full.port, 2121);
    EXPECT_EQ(full.folder, QStringLiteral("/pub/a b"));
    EXPECT_EQ(full.Display(), QStringLiteral("ftp://us%40er@example.org:2121/pub/a b"));  // no password

    const TStartUrl bare = ParseStartUrl(QStringLiteral("FTP://[::1]"));
    EXPECT_EQ(bare.user, QString());
    EXPECT_FALSE(bare.password.has_value());
    EXPECT_EQ(bare.host, QStringLiteral("::1"));
    EXPECT_EQ(bare.port, 21);
    EXPECT_EQ(bare.folder, QString());  // the login folder
    EXPECT_EQ(ParseStartUrl(QStringLiteral("ftp://h/")).folder, QStringLiteral("/"));
    // An empty password is a password: nothing is asked.
    EXPECT_EQ(ParseStartUrl(QStringLiteral("ftp://user:@h")).password, QString(""));
    EXPECT_FALSE(ParseStartUrl(QStringLiteral("ftp://user@h")).password.has_value());
}

TEST(StartUrl, AnSftpAddressDefaultsToTheSshPortAndShowsItsScheme)
{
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
    EXPECT_TRUE(IsStartUrl(QStringLiteral("ftp://h")));
    EXPECT_TRUE(IsStartUrl(QStringLiteral("file:///tmp")));
    EXPECT_FALSE(IsStartUrl(QStringLiteral("/tmp/ftp://x")));
    EXPECT_FALSE(IsStartUrl(QStringLiteral("notes:2024")));  // a folder may be named so
    EXPECT_EQ(LocalPathOfUrl(QStringLiteral("file:///tmp/a%20b")), QStringLiteral("/tmp/a b"));
    EXPECT_EQ(LocalPathOfUrl(QStringLiteral("ftp://h/")), QString());
    for (const char* bad : {"http://h/", "ssh://h/", "ftp:///pub", "ftp://h:0/", "ftp://h:70000/", "ftp://h:x/"})
        EXPECT_THROW(ParseStartUrl(QString::fromLatin1(bad)), EStartUrlError) << bad;
}
