// What the system's sound and camera libraries say on their own.  Without
// a sound card, ALSA prints eight "ALSA lib ... cannot find card '0'" lines before the
// game's one clear line; they are kept off the player's terminal unless
// GLOWMITES_SOUND_DEBUG is set (to anything but empty), for someone
// debugging sound.  Each system has its own file (platform/linux for ALSA).
#ifndef GLOWMITES_PLATFORM_LIBRARY_MESSAGES_H
#define GLOWMITES_PLATFORM_LIBRARY_MESSAGES_H

#define SOUND_DEBUG_VARIABLE "GLOWMITES_SOUND_DEBUG"

// The same for the camera's library (OpenCV's log lines, its exceptions'
// text and its decoders' complaints): kept off standard error, where the
// game says in its own words what went wrong, unless this is set.
#define CAMERA_DEBUG_VARIABLE "GLOWMITES_CAMERA_DEBUG"

// Before the sound is started.
void hush_sound_library();

#endif
