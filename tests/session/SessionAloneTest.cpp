// The session control over the session service alone: its own stand-ins for the window's busy
// display and menus, a real server.
#include "fixtures/FtpServer.h"
#include "log/Editor.h"
#include "log/SessionLog.h"
#include "service/ExceptionGuard.h"
#include "service/SessionService.h"
#include "session/Session.h"
#include "session/StartUrl.h"
#include "support/PaneLines.h"
#include "support/QStringPrinter.h"
#include "support/RecordedBusy.h"
#include "support/ScriptedDialogs.h"
#include "support/ServiceJobs.h"

#include <QAction>
#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SessionAlone : public ::testing::Test {
protected:
    SessionAlone()
    {
        profileBox_.setEditable(true);
        remoteDirBox_.setEditable(true);
    }
    ~SessionAlone() override
    {
        service_.Stop();
        DestroyWaitingCommands();
    }
    QStringList Log() const { return PaneLines(logPane_); }

    FtpServer server_;
    TempDir home_;
    TSessionService service_;
    TSessionState state_;
    TRecordedBusy busy_;
    TEditor logPane_;
    TSessionLog sessionLog_{&logPane_, [] { return 500; }};
    TScriptedDialogs dialogs_;
    QWidget window_;
    QString lstDir_ = QString::fromStdString(home_.Path());
    QComboBox profileBox_;
    QComboBox remoteDirBox_;
    QAction connectAction_;
    TSession session_{{.service = service_,
                       .state = state_,
                       .busy = busy_,
                       .sessionLog = sessionLog_,
                       .dialogs = dialogs_,
                       .window = window_,
                       .settingsPath = QString::fromStdString(home_.File("Marlux.ini")),
                       .lstDir = lstDir_,
                       .profileNameBox = profileBox_,
                       .remoteDirBox = remoteDirBox_,
                       .localDirText = [] { return QStringLiteral("/tmp"); },
                       .changeLocalDirectory = [](const QString&) {},
                       .connectAction = connectAction_,
                       .enableSessionMenuItems = [](bool) {},
                       .updateActionStates = [] {},
                       .remoteRefresh = [] {},
                       .clearRemoteListing = [] {}}};
};

TEST_F(SessionAlone, AnAddressConnectsLogsTheLoginAndTheEndOfTheSessionResetsWhatItShowed)
{
    state_.ProfileName = QStringLiteral("mysite");
    profileBox_.setEditText(state_.ProfileName);
    const QString address = QStringLiteral("ftp://user:secret@127.0.0.1:%1/").arg(server_.Port());
    session_.ConnectToUrl(ParseStartUrl(address));
    WaitForService(service_);
    ASSERT_TRUE(service_.Connected());
    EXPECT_EQ(profileBox_.currentText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(busy_.panels.value(0), QStringLiteral("接続中"));
    EXPECT_EQ(busy_.panels.value(2), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(busy_.busy);
    EXPECT_EQ(connectAction_.iconText(), QStringLiteral("切断"));
    // The login's replies and the system name are in the session log.
    EXPECT_FALSE(Log().filter(QStringLiteral("230")).isEmpty());
    EXPECT_FALSE(Log().filter(QStringLiteral("UNIX")).isEmpty());
    EXPECT_TRUE(Log().filter(QStringLiteral("secret")).isEmpty());

    // What the session's end resets on the window is the window's session test (ExpectNotConnected).
    session_.CloseSession();
    WaitForService(service_);
    EXPECT_FALSE(service_.Connected());
    // The address's host named the site only while the session lasted: a connection dialog
    // would otherwise save its settings under it.
    EXPECT_EQ(profileBox_.currentText(), QStringLiteral("mysite"));
    EXPECT_EQ(state_.ProfileName, QStringLiteral("mysite"));

    // A server that is not there: the failure is logged and the window not left busy.
    int errors = 0;
    SetUncaughtExceptionHandler([&errors](std::exception_ptr) { ++errors; });
    session_.ConnectToUrl(ParseStartUrl(QStringLiteral("ftp://user:secret@127.0.0.1:1/")));
    WaitForService(service_);
    SetUncaughtExceptionHandler({});
    EXPECT_FALSE(service_.Connected());
    EXPECT_FALSE(busy_.busy);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(profileBox_.currentText(), QStringLiteral("mysite"));
    EXPECT_FALSE(Log().filter(QStringLiteral("127.0.0.1への接続に失敗しました")).isEmpty()) << Log().join(u'\n').toStdString();
}

}  // namespace
