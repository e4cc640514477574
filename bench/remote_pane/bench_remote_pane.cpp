// Listing a directory of 100,000 entries from a real FTP server (pyftpdlib on loopback) into the
// remote pane of the real window (offscreen, shown and painted), against curl fetching the raw
// LIST of the same directory from the same server. Median of three runs each, interleaved.
#include "app/MainForm.h"
#include "panes/FileListModel.h"
#include "panes/FileViewStack.h"
#include "panes/RemotePane.h"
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

std::string MakeDirectory()
{
    char pattern[] = "/tmp/marlux-bench-remote-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const char* extensions[] = {".txt", ".html", ".jpg", ".exe", ".dat", ""};
    for (int i = 0; i < EntryCount; ++i) {
        const std::string name = dir + "/entry" + std::to_string(i * 7919 % EntryCount) + extensions[i % 6];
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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const std::string dir = MakeDirectory();
    char homePattern[] = "/tmp/marlux-bench-home-XXXXXX";
    const std::string home = mkdtemp(homePattern);
    setenv("MARLUX_HOME", home.c_str(), 1);
    // No connection dialog one second after start-up: the benchmark connects by itself.
    if (std::FILE* ini = std::fopen((home + "/Marlux.ini").c_str(), "w")) {
        std::fputs("[CURRENT]\nbConnectDlgOnStart=0\n", ini);
        std::fclose(ini);
    }
    pid_t server = 0;
    const int port = StartTestServer(dir, server);

    // curl lists a URL ending in "/" with LIST over a passive connection, as the window does.
    const std::string curl =
        "curl -s -o /dev/null ftp://user:secret@127.0.0.1:" + std::to_string(port) + "/";
    TMainForm form({});
    QApplication::processEvents();
    LogInOnLoopback(form.IdFTP1, port, "user", "secret", 120000);

    std::vector<double> curlTimes, paneTimes;
    if (std::system(curl.c_str()) != 0)  // warms the server's and the system's caches
        return 2;
    for (int run = 0; run < Runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(curl.c_str()) != 0)
            return 2;
        curlTimes.push_back(Seconds(start));

        form.Controls().RemoteDirBox->setEditText(QStringLiteral("/"));
        start = std::chrono::steady_clock::now();
        form.RemotePane().aRemoteRefreshExecute();
        QApplication::processEvents();
        paneTimes.push_back(Seconds(start));
    }
    const size_t rows = form.Controls().RemoteFileListView->Model().Rows().size();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double paneSeconds = Median(paneTimes);
    const double curlSeconds = Median(curlTimes);
    const double ratio = paneSeconds / curlSeconds;
    std::printf("%d entries (%zu rows): pane %.3f s, curl LIST %.3f s, ratio %.2f (target <= %.1f)\n", EntryCount,
                rows, paneSeconds, curlSeconds, ratio, TargetRatio);
    std::printf("peak memory of the process: %.1f MB (limit 200 MB)\n", usage.ru_maxrss / 1024.0);

    form.close();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::system(("rm -rf '" + dir + "' '" + home + "'").c_str());
    return rows == size_t(EntryCount) && ratio <= TargetRatio && usage.ru_maxrss < MemoryLimitKiB ? 0 : 1;
}
