// Listing a directory of 100,000 entries from a real FTP server (pyftpdlib on loopback) into the
// remote pane of the real window (offscreen, shown and painted), against curl fetching the raw
// LIST of the same directory from the same server. Median of three runs each, interleaved; once
// with ASCII names and once with Shift_JIS names, which the window detects and decodes.
#include "app/MainForm.h"
#include "panes/FileListModel.h"
#include "panes/FileViewStack.h"
#include "panes/RemotePane.h"
#include "platform/NameEncoding.h"
#include "support/TestServer.h"
#include "support/WindowLogin.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int EntryCount = 100000;
// One entry in a hundred is a directory, so the tree gets a thousand nodes.
constexpr int DirectoryEvery = 100;
constexpr int Runs = 3;
constexpr double TargetRatio = 1.3;
constexpr long MemoryLimitKiB = 200 * 1024;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The entries' names: ASCII, or Japanese office file names in Shift_JIS as an older Japanese
// server lists them.
std::string EntryName(int number, const char* extension, bool shiftJis)
{
    static const char* const stems[] = {"会議資料", "見積書", "売上集計", "データ", "表計算", "議事録"};
    if (!shiftJis)
        return "entry" + std::to_string(number) + extension;
    return EncodeName(TNameEncoding::ShiftJis, stems[number % 6] + std::to_string(number) + extension);
}

std::string MakeDirectory(bool shiftJis)
{
    char pattern[] = "/tmp/marlux-bench-remote-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const char* extensions[] = {".txt", ".html", ".jpg", ".exe", ".dat", ""};
    for (int i = 0; i < EntryCount; ++i) {
        const std::string name = dir + "/" + EntryName(i * 7919 % EntryCount, extensions[i % 6], shiftJis);
        if (i % DirectoryEvery == 0) {
            if (mkdir(name.c_str(), 0755) != 0) {
                std::perror(name.c_str());
                std::exit(2);
            }
            continue;
        }
        const int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0 || ftruncate(fd, i % 5000) != 0) {
            std::perror(name.c_str());
            std::exit(2);
        }
        close(fd);
    }
    return dir;
}

struct TVariant {
    const char* title;
    bool shiftJis;
};

// Times one directory's listing through the pane against curl; true when every row is there and
// the ratio holds.
bool Measure(TMainForm& form, const TVariant& variant)
{
    const std::string dir = MakeDirectory(variant.shiftJis);
    pid_t server = 0;
    const int port = StartTestServer(dir, server, variant.shiftJis);
    // curl lists a URL ending in "/" with LIST over a passive connection, as the window does.
    const std::string curl =
        "curl -s -o /dev/null ftp://user:secret@127.0.0.1:" + std::to_string(port) + "/";
    LogInOnLoopback(form, port, "user", "secret", 120000);

    std::vector<double> curlTimes, paneTimes;
    if (std::system(curl.c_str()) != 0)  // warms the server's and the system's caches
        std::exit(2);
    for (int run = 0; run < Runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(curl.c_str()) != 0)
            std::exit(2);
        curlTimes.push_back(Seconds(start));

        form.Controls().RemoteDirBox->setEditText(QStringLiteral("/"));
        start = std::chrono::steady_clock::now();
        form.RemotePane().aRemoteRefreshExecute();
        WaitForService(form.Service());
        QApplication::processEvents();
        paneTimes.push_back(Seconds(start));
    }
    const TFileListModel& model = form.Controls().RemoteFileListView->Model();
    const size_t rows = model.Rows().size();
    const bool decoded = !variant.shiftJis || std::all_of(model.Rows().begin(), model.Rows().end(), [](const TFileRow& row) {
        return !row.entry.name.contains(u'%') && row.entry.name.front().unicode() > 0x3000;
    });
    const double ratio = Median(paneTimes) / Median(curlTimes);
    std::printf("%s, %d entries (%zu rows%s): pane %.3f s, curl LIST %.3f s, ratio %.2f (target <= %.1f)\n",
                variant.title, EntryCount, rows, decoded ? "" : ", NOT DECODED", Median(paneTimes),
                Median(curlTimes), ratio, TargetRatio);

    QuitSession(form);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::system(("rm -rf '" + dir + "'").c_str());
    return rows == size_t(EntryCount) && decoded && ratio <= TargetRatio;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    char homePattern[] = "/tmp/marlux-bench-home-XXXXXX";
    const std::string home = mkdtemp(homePattern);
    setenv("MARLUX_HOME", home.c_str(), 1);
    // No connection dialog one second after start-up: the benchmark connects by itself.
    if (std::FILE* ini = std::fopen((home + "/Marlux.ini").c_str(), "w")) {
        std::fputs("[CURRENT]\nbConnectDlgOnStart=0\n", ini);
        std::fclose(ini);
    }
    TMainForm form({});
    QApplication::processEvents();
    bool met = true;
    for (const TVariant& variant : {TVariant{"ASCII names", false}, TVariant{"Shift_JIS names", true}})
        met = Measure(form, variant) && met;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the process: %.1f MB (limit 200 MB)\n", usage.ru_maxrss / 1024.0);

    form.close();
    std::system(("rm -rf '" + home + "'").c_str());
    return met && usage.ru_maxrss < MemoryLimitKiB ? 0 : 1;
}
