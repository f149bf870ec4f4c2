// The game's sounds: "glass.wav", the burst of the glowmite, and the five
// level tunes ("lv1.mp3", "woodland.ogg", "orva.ogg", "lurking.ogg",
// "zimbe.ogg"), synthesised here as seamless loops and encoded with LAME and
// libvorbisenc.
#ifndef GLOWMITES_TOOLS_AUDIO_H
#define GLOWMITES_TOOLS_AUDIO_H

#include <string>

bool make_glass(const std::string &dir);
bool make_music(const std::string &dir);

#endif
