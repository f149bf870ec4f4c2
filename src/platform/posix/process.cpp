// The process on Linux and other POSIX systems: standard descriptors,
// signals and process numbers.
#include "platform/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>

#include "base/stop.h"

// Longest a shutdown may take once a signal asked for it.
static const unsigned SHUTDOWN_SECONDS = 4;

char **command_line_in_utf8(int *argc, char **argv)
{
    (void)argc;
    return argv;
}

bool environment_variable(const char *name, std::string *value)
{
    const char *text = std::getenv(name);
    if (!text)
        return false;
    *value = text;
    return true;
}

void make_standard_files_safe()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is fd itself: 0..fd-1 are open by now.
        int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

static void on_stop_signal(int sig) { request_stop(sig); }

// The mask hold_stop_signals found, while they are held.
static sigset_t mask_before_hold;
static bool held = false;

void hold_stop_signals()
{
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stop_signals, sig);
    held = pthread_sigmask(SIG_BLOCK, &stop_signals, &mask_before_hold) == 0;
}

void catch_stop_signals()
{
    struct sigaction stop = {};
    stop.sa_handler = on_stop_signal;
    sigemptyset(&stop.sa_mask);
    // Restart interrupted calls (the game never waits long in one), and give
    // the second signal its default action.
    stop.sa_flags = SA_RESTART | SA_RESETHAND;
    struct sigaction end_now = {};
    end_now.sa_handler = SIG_DFL;
    sigemptyset(&end_now.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // Once a signal has asked, the next one of its kind ends the process
        // (also when it came before Allegro put in its own handler).
        sigaction(sig, stop_requested() == sig ? &end_now : &stop, nullptr);
    }

    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);

    // Our handlers are in place: what was held comes through now.
    if (held)
        pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr);
    held = false;
}

unsigned long this_process_id() { return (unsigned long)getpid(); }

bool process_ended(unsigned long id)
{
    // A number no process can have belongs to none.
    if (id == 0 || id > (unsigned long)INT_MAX)
        return true;
    return kill((pid_t)id, 0) != 0 && errno == ESRCH;
}

void limit_shutdown_time() { alarm(SHUTDOWN_SECONDS); }
