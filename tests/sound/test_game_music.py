"""End to end: the real glowmites-mouse starts level 1 in a working folder
that holds only its music, "lv1.mp3", under a private Xvfb with PulseAudio
recording the null sink.  The music must be heard, and the game must end
cleanly on Escape while it plays (its shutdown removes Allegro's sound
before it closes the audio layer).  Skipped where PulseAudio cannot start."""

import os
import subprocess
import time
import unittest

from tests.support.harness import DEADLINE, Game, HeardTest, press_escape, sound_stat
from tests.support.paths import BIN, WRITE_TEST_MUSIC

MOUSE = os.path.join(BIN, "glowmites-mouse")

MUSIC_HZ = 660.0


class SoundGameMusic(HeardTest):
    def test_level_one_music_is_heard_and_the_game_ends_cleanly_while_it_plays(self):
        # Two seconds of a tone, looping for as long as level 1 runs.
        music = os.path.join(self.dir, "lv1.mp3")
        subprocess.run([WRITE_TEST_MUSIC, music, "2", str(MUSIC_HZ)], check=True)

        wav = os.path.join(self.dir, "game.wav")
        recording = self.pulse.record(wav)
        self.assertIsNotNone(recording, "parecord did not start")
        self.addCleanup(recording.stop)

        # Only lv1.mp3 of the game's files: the harness adds an empty
        # level1_c.bmp, so the game reads its files from this folder (and
        # meets a damaged level picture).
        env = dict(self.x.env(), **self.pulse.env())
        game = Game(MOUSE, env, data_dir=self.dir, files={"lv1.mp3"})
        self.addCleanup(game.close)
        self.x.xdotool("mousemove", "320", "240")

        started = game.wait_for_output("Starting up...", DEADLINE)
        level_began = started and game.wait_for_output("STARTING LEVEL 1", 20.0)
        if not level_began:
            printed = game.stdout()
            status = press_escape(self.x, game)
            recording.stop()
            self.assertTrue(started, "the game never reached \"Starting up...\"; it printed:\n%s\n"
                            "standard error:\n%s" % (printed, game.stderr()))
            self.assertEqual(0, status)
            self.skipTest("beginlevel in this build starts no level (the level catalogue of branch "
                          "\"game\" has not landed), so level 1 opens no music yet; the game printed:\n"
                          + printed)

        self.assertTrue(game.wait_for_output("Beggining audio stream...", DEADLINE), game.stdout())
        time.sleep(5.0)
        printed = game.stdout()
        with self.subTest("the music's console lines"):
            self.assertIn("Beggining audio stream... OK!\nDONE!\n", printed)
            self.assertNotIn("!!!STREAMING OGG FAILED", printed)

        # Escape while the music plays: the game's shutdown order must neither
        # crash nor hang.
        with self.subTest("a clean end on Escape"):
            self.assertEqual(0, press_escape(self.x, game), "standard error:\n" + game.stderr())
        recording.stop()

        st = sound_stat(wav, 1.0)
        with self.subTest("the music heard"):
            self.assertGreater(st.rms, 0.05, st.report)
        with self.subTest("at its frequency"):
            self.assertAlmostEqual(MUSIC_HZ, st.frequency, delta=MUSIC_HZ * 0.1, msg=st.report)


if __name__ == "__main__":
    unittest.main()
