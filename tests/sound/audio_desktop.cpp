// The private Xvfb display and PulseAudio null sink of the end-to-end sound
// tests, and the small process helpers they use.
#include "audio_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char **environ;

void pause_for(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

static bool file_exists(const std::string &name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

// A result above 0 means only that the fork worked. A program that cannot be run shows up later,
// as exit status 127, or 126 when its folder or files could not be set up.
int spawn(const std::vector<std::string> &argv, const audio_desktop *d, const std::string &cwd,
          const std::string &out_file, const std::string &err_file)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; e++)
        env.push_back(*e);
    if (d) {
        for (const std::string &add : desktop_environment(d)) {
            // The name keeps its '=', so "DISPLAY=" matches that variable alone and not a longer
            // name. Inherited entries go first, as a duplicate would leave it open which value the
            // program sees.
            std::string name = add.substr(0, add.find('=') + 1);
            for (auto it = env.begin(); it != env.end();)
                it = it->compare(0, name.size(), name) == 0 ? env.erase(it) : it + 1;
            env.push_back(add);
        }
    }
    // These arrays only point into the strings of argv and env, so neither may change from here to
    // the exec. Both end in a null pointer, as exec demands.
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setpgid(0, 0);  // its own group: a test's Ctrl-C does not reach it twice
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_file.empty() ? "/dev/null" : out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.empty() ? "/dev/null" : err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvpe(args[0], args.data(), envp.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which must run
        // and be flushed only there.
        _exit(127);
    }
    return pid;
}

// Finding the process ended also reaps it, so its status can be fetched only once; a later call
// for the same pid gives -1, as any waitpid error does.
int wait_process(int pid, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0)
            return -1;
        // The time is checked after waitpid, so 0 seconds still looks once. The start functions
        // use that to ask whether a process has ended.
        if (std::chrono::steady_clock::now() >= until)
            return -1;
        pause_for(0.02);
    }
}

int stop_process(int pid, int sig, double seconds)
{
    // kill takes 0 and negative numbers as whole groups of processes, so a failed spawn's -1 must
    // stop here.
    if (pid <= 0)
        return -1;
    kill(pid, sig);
    int status = wait_process(pid, seconds);
    if (status == -1) {
        kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait may block; it reaps the process and leaves no
        // zombie. The caller still gets -1, which tells a forced end from an orderly one.
        waitpid(pid, &status, 0);
        return -1;
    }
    return status;
}

std::string start_xvfb(audio_desktop *d)
{
    if (d->dir.empty()) {
        char pattern[] = "/tmp/glow-desktop-XXXXXX";
        if (!mkdtemp(pattern))
            return "cannot make a temporary folder";
        d->dir = pattern;
    }
    // A display number of our own: start from one derived from our process
    // id and take the first whose lock file is free.
    int first = 300 + getpid() % 500;
    // Process id 1234 gives 300 + 234 = 534, so displays 534 to 573 are tried.
    for (int n = first; n < first + 40; n++) {
        if (file_exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        int pid = spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                        nullptr, "", "", d->dir + "/xvfb.log");
        if (pid < 0)
            return "cannot start Xvfb";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        // Up to 500 looks 0.02 s apart give each display about ten seconds. The socket, not the
        // lock file, shows that clients can connect.
        for (int tries = 0; tries < 500; tries++) {
            if (file_exists(socket)) {
                d->display = n;
                d->xvfb_pid = pid;
                return "";
            }
            if (wait_process(pid, 0.0) != -1)
                break;  // it ended: the display was taken after all
            pause_for(0.02);
        }
        stop_process(pid, SIGTERM, 5.0);
    }
    return "Xvfb did not start on any display from :" + std::to_string(first);
}

// Parts not started yet are left out, so a desktop with only a runtime folder yields no DISPLAY.
std::vector<std::string> desktop_environment(const audio_desktop *d)
{
    std::vector<std::string> env;
    if (d->display >= 0)
        env.push_back("DISPLAY=:" + std::to_string(d->display));
    if (!d->runtime.empty()) {
        env.push_back("XDG_RUNTIME_DIR=" + d->runtime);
        env.push_back("PULSE_SERVER=unix:" + d->runtime + "/pulse/native");
    }
    return env;
}

// Later spawns inherit these values too, since they copy this process's environment.
void enter_desktop(const audio_desktop *d)
{
    for (const std::string &e : desktop_environment(d)) {
        size_t eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
}

// A missing file or one without a number gives -1, which stop_desktop takes as no daemon to end.
static int read_pid(const std::string &file)
{
    std::ifstream in(file);
    int pid = -1;
    in >> pid;
    return in ? pid : -1;
}

std::string start_pulse(audio_desktop *d)
{
    if (d->dir.empty()) {
        char pattern[] = "/tmp/glow-desktop-XXXXXX";
        if (!mkdtemp(pattern))
            return "cannot make a temporary folder";
        d->dir = pattern;
    }
    d->runtime = d->dir + "/runtime";
    // A folder left by an earlier start on the same desktop is accepted; the chmod then sets its
    // mode, which mkdir would not have touched.
    if (mkdir(d->runtime.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot make the PulseAudio runtime folder " + d->runtime;
    chmod(d->runtime.c_str(), 0700);

    // With -n the default startup script is not read, so only the two modules named here are
    // loaded. The idle time of -1 keeps the daemon alive while no client is connected.
    std::vector<std::string> argv = {"pulseaudio", "--daemonize=yes", "--exit-idle-time=-1", "--system=false",
                                     "-n", "--load=module-null-sink sink_name=nullsink",
                                     "--load=module-native-protocol-unix auth-anonymous=1",
                                     "--disable-shm=yes", "--use-pid-file=yes"};
    // Holds the runtime folder alone, so the daemon and pactl get the PulseAudio variables but no
    // DISPLAY from d.
    audio_desktop runtime_only;
    runtime_only.runtime = d->runtime;
    int pid = spawn(argv, &runtime_only, "", d->dir + "/pulse.out", d->dir + "/pulse.log");
    if (pid < 0)
        return "cannot run pulseaudio";
    // The spawned process ends once the daemon has split off, so its exit status tells whether the
    // start worked.
    int status = wait_process(pid, 30.0);
    if (status == -1) {
        stop_process(pid, SIGKILL, 1.0);
        return "pulseaudio did not daemonize within 30 s";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ifstream log(d->dir + "/pulse.log");
        std::stringstream text;
        text << log.rdbuf();
        return "pulseaudio failed to start (exit status " + std::to_string(WEXITSTATUS(status)) + "): " +
               text.str();
    }
    // The daemon has another process id than the one spawned, so it is read from the daemon's own
    // pid file.
    d->pulse_pid = read_pid(d->runtime + "/pulse/pid");
    // Wait until the sink answers.
    for (int tries = 0; tries < 100; tries++) {
        int check = spawn({"pactl", "list", "short", "sinks"}, &runtime_only, "", d->dir + "/sinks.txt", "");
        int st = wait_process(check, 10.0);
        // A pactl that fails, or lists no nullsink yet, just leads to another try after a short
        // pause.
        if (st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) {
            std::ifstream sinks(d->dir + "/sinks.txt");
            std::stringstream text;
            text << sinks.rdbuf();
            if (text.str().find("nullsink") != std::string::npos)
                return "";
        } else if (st == -1) {
            stop_process(check, SIGKILL, 1.0);
        }
        pause_for(0.1);
    }
    return "PulseAudio started but its null sink never answered";
}

// The folder goes last, as the daemon's socket and both logs lie in it. Each field is reset once
// dealt with, so a second call does nothing and the desktop can be started again.
void stop_desktop(audio_desktop *d)
{
    if (d->pulse_pid > 0) {
        kill(d->pulse_pid, SIGTERM);
        // Not our child (it daemonized): wait for it to go by polling.
        for (int tries = 0; tries < 250 && kill(d->pulse_pid, 0) == 0; tries++)
            pause_for(0.02);
        // Signal 0 sends nothing and only asks whether the process exists. After about five
        // seconds of that (250 times 0.02 s) it is killed.
        if (kill(d->pulse_pid, 0) == 0)
            kill(d->pulse_pid, SIGKILL);
        d->pulse_pid = -1;
    }
    if (d->xvfb_pid > 0) {
        stop_process(d->xvfb_pid, SIGTERM, 10.0);
        d->xvfb_pid = -1;
    }
    if (!d->dir.empty()) {
        std::string cmd = "rm -rf '" + d->dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "cannot remove %s\n", d->dir.c_str());
        d->dir.clear();
    }
}

// wav must be a new name, since a file already there ends the wait at once. If parecord ends early
// the result is -1; if the file has not appeared after some ten seconds, the pid is returned all
// the same.
int start_recording(const audio_desktop *d, const std::string &wav)
{
    int pid = spawn({"parecord", "--device=nullsink.monitor", "--file-format=wav", "--rate=44100", "--channels=2",
                     wav},
                    d, "", "", wav + ".log");
    // parecord creates the file once it is connected to the sink.
    for (int tries = 0; tries < 500 && !file_exists(wav); tries++) {
        if (wait_process(pid, 0.0) != -1)
            return -1;
        pause_for(0.02);
    }
    return pid;
}

void stop_recording(int pid)
{
    // On SIGINT parecord finishes the WAV header before it ends.
    stop_process(pid, SIGINT, 10.0);
}

// The label must match sox's spacing exactly. From "Length (seconds):      1.500000" the search
// moves on to the colon and strtod skips the blanks, giving 1.5. A missing label gives -1.
static double number_after(const std::string &text, const char *label)
{
    size_t at = text.find(label);
    if (at == std::string::npos)
        return -1.0;
    at = text.find(':', at);
    if (at == std::string::npos)
        return -1.0;
    return std::strtod(text.c_str() + at + 1, nullptr);
}

sound_stat measure_wav(const std::string &wav, double skip_seconds)
{
    sound_stat st;
    // sox prints its statistics on standard error, hence the 2>&1. The -n throws the sound itself
    // away, and "remix -" makes one channel of all.
    std::string cmd = "sox '" + wav + "' -n trim " + std::to_string(skip_seconds) + " remix - stat 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return st;
    char line[512];
    // A line longer than the buffer arrives in pieces, which join up again in the report.
    while (std::fgets(line, sizeof line, p))
        st.report += line;
    pclose(p);
    st.rms = number_after(st.report, "RMS     amplitude");
    st.frequency = number_after(st.report, "Rough   frequency");
    st.seconds = number_after(st.report, "Length (seconds)");
    return st;
}
