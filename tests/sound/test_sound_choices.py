"""End to end: the sound choices of glowmites-mouse under a private Xvfb and
PulseAudio null sink, recorded.  Level 1's music (a tone, the only game file
in the folder) is heard by default; --no-music keeps it silent; M mutes it
and brings it back, and the mute is remembered in the settings file and
used at the next start; --no-sound opens no sound device at all (the
daemon has no stream from the game) and says "NO SOUND!" on the console's
sound line.  Skipped where PulseAudio cannot start."""

import os
import subprocess
import time
import unittest

from tests.support.harness import (DEADLINE, STARTUP_NO_SOUND, Game, HeardTest, press_escape, sound_stat,
                                   wait_until)
from tests.support.paths import BIN, WRITE_TEST_MUSIC

MOUSE = os.path.join(BIN, "glowmites-mouse")

HEARD = 0.05   # the tone's RMS is far above this
SILENT = 0.005


class SoundChoices(HeardTest):
    def setUp(self):
        super().setUp()
        self.music_dir = os.path.join(self.dir, "music")
        os.mkdir(self.music_dir)
        subprocess.run([WRITE_TEST_MUSIC, os.path.join(self.music_dir, "lv1.mp3"), "2", "660"], check=True)
        self.config = os.path.join(self.dir, "config")
        self.conf = os.path.join(self.config, "glowmites", "glowmites.conf")
        self.takes = 0

    def start(self, *args):
        env = dict(self.x.env(), XDG_CONFIG_HOME=self.config, **self.pulse.env())
        game = Game(MOUSE, env, data_dir=self.music_dir, files={"lv1.mp3"}, args=args)
        self.addCleanup(game.close)
        self.x.xdotool("mousemove", "320", "240")
        self.assertTrue(game.wait_for_output("STARTING LEVEL 1", DEADLINE), game.stdout() + game.stderr())
        time.sleep(1.0)
        return game

    def loudness(self, seconds=3.5):
        """The RMS of what the sink plays over the next seconds."""
        self.takes += 1
        wav = os.path.join(self.dir, "take%d.wav" % self.takes)
        recording = self.pulse.record(wav)
        self.assertIsNotNone(recording, "parecord did not start")
        time.sleep(seconds)
        recording.stop()
        st = sound_stat(wav, 0.5)
        self.assertGreater(st.seconds, 0.3, st.report)  # a silent sink starts late
        return st.rms

    def conf_text(self):
        with open(self.conf, encoding="utf-8") as f:
            return f.read()

    def press_m(self):
        self.x.xdotool("keydown", "m")
        time.sleep(0.3)
        self.x.xdotool("keyup", "m")
        time.sleep(0.5)

    def sink_inputs(self):
        done = subprocess.run(["pactl", "list", "short", "sink-inputs"], env=dict(os.environ, **self.pulse.env()),
                              capture_output=True, text=True)
        return [line for line in done.stdout.splitlines() if line.strip()]

    def test_music_no_music_and_m_remembered(self):
        game = self.start()
        self.assertGreater(self.loudness(), HEARD, "the music is not heard to begin with")
        self.assertNotEqual(self.sink_inputs(), [])
        self.press_m()
        self.assertLess(self.loudness(), SILENT, "M did not mute the music")
        self.assertIn("mute = yes", self.conf_text())
        self.press_m()
        self.assertGreater(self.loudness(), HEARD, "a second M did not bring the music back")
        self.press_m()
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertIn("mute = yes", self.conf_text())

        # Remembered: the next game starts muted, and M brings the music back.
        game = self.start()
        self.assertLess(self.loudness(), SILENT, "the remembered mute was not used")
        self.press_m()
        self.assertGreater(self.loudness(), HEARD)
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertIn("mute = no", self.conf_text())

        # --no-music: silent, and M changes nothing (nor the file).
        game = self.start("--no-music")
        self.assertLess(self.loudness(), SILENT, "--no-music played music")
        self.press_m()
        self.assertLess(self.loudness(), SILENT)
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertIn("mute = no", self.conf_text())

    def test_volume_0_is_silent(self):
        game = self.start("--volume", "0")
        self.assertLess(self.loudness(), SILENT, "--volume 0 played music")
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertFalse(os.path.exists(self.conf))  # options are not written

    def test_no_sound_opens_no_device_and_says_no_sound(self):
        game = self.start("--no-sound")
        self.assertLess(self.loudness(), SILENT, "--no-sound played music")
        self.assertEqual(self.sink_inputs(), [])
        self.assertEqual(press_escape(self.x, game), 0, game.stderr())
        self.assertTrue(game.stdout().startswith(STARTUP_NO_SOUND), game.stdout())


if __name__ == "__main__":
    unittest.main()
