// A private desktop with a recordable sound output for the end-to-end sound
// tests: an Xvfb display (Allegro's Unix system driver, which alone loads
// the ALSA sound module, needs one) and a PulseAudio daemon with a null sink
// whose monitor can be recorded.  Everything started here is ended here, by
// process id.
#ifndef GLOWMITES_TESTS_SOUND_AUDIO_DESKTOP_H
#define GLOWMITES_TESTS_SOUND_AUDIO_DESKTOP_H

#include <string>
#include <vector>

struct audio_desktop {
    std::string dir;        // private working folder, removed at the end
    std::string runtime;    // XDG_RUNTIME_DIR of the PulseAudio daemon (0700)
    int display = -1;       // Xvfb display number
    int xvfb_pid = -1;
    int pulse_pid = -1;
};

// Starts Xvfb on a free display.  Returns an empty string, or what failed.
std::string start_xvfb(audio_desktop *d);

// Starts PulseAudio with the null sink "nullsink".  Returns an empty string,
// or why PulseAudio could not start (the tests then skip, saying so).
std::string start_pulse(audio_desktop *d);

// The environment a program needs to reach both: DISPLAY, XDG_RUNTIME_DIR
// and PULSE_SERVER, as NAME=VALUE strings.
std::vector<std::string> desktop_environment(const audio_desktop *d);

// Puts that environment into this process.
void enter_desktop(const audio_desktop *d);

// Ends the daemon and the display and removes the folder.
void stop_desktop(audio_desktop *d);

// Starts a program with the desktop's environment added to ours, in folder
// cwd (empty: ours), its standard output and error going to the files named
// (empty: /dev/null).  Returns its process id, or -1.
int spawn(const std::vector<std::string> &argv, const audio_desktop *d, const std::string &cwd,
          const std::string &out_file, const std::string &err_file);

// Sends sig to pid and waits up to seconds for it to end; SIGKILL after
// that.  Returns its exit status as waitpid gives it, or -1.
int stop_process(int pid, int sig, double seconds);

// Waits up to seconds for pid to end by itself.  Returns its waitpid status,
// or -1 when it is still running.
int wait_process(int pid, double seconds);

// Records the null sink's monitor into a WAV file.  Returns parecord's pid.
int start_recording(const audio_desktop *d, const std::string &wav);
// Stops it so that the WAV file is complete.
void stop_recording(int pid);

// sox's "stat" of a WAV file, its channels mixed into one, from
// skip_seconds on (negative: only that many last seconds): RMS amplitude
// (full scale 1.0), rough frequency in Hz and length in seconds; negative
// when sox could not tell.
struct sound_stat {
    double rms = -1.0;
    double frequency = -1.0;
    double seconds = -1.0;
    std::string report;  // sox's whole output, for messages
};
sound_stat measure_wav(const std::string &wav, double skip_seconds);

// Sleeps for seconds.
void pause_for(double seconds);

#endif
