// The calls on files and folders: folders made for what the game writes,
// files opened only when they are regular files, and the few plain calls
// the game's readers and writers are built on, each system's own
// (platform/posix, platform/windows) but for what they all build the same
// way on those calls (files.cpp).  Every path in the game is UTF-8, every
// descriptor one of the C library's.
#ifndef GLOWMITES_PLATFORM_FILES_H
#define GLOWMITES_PLATFORM_FILES_H

#include <cstdio>
#include <string>
#include <vector>

// Makes the folder path when it is missing (its parent must exist), with
// the permissions mode.  true when path is a folder afterwards; otherwise
// false, and *why (when given) holds the reason in plain words naming path.
bool make_folder(const std::string &path, unsigned mode, std::string *why);

// Opens path for reading when it is a regular file.  Anything else is
// refused without waiting on it (a FIFO would hold the game until someone
// writes into it; a folder or a device is no game file): null, and *why says
// why in plain words ("is a FIFO, not a file", "No such file or directory").
std::FILE *open_plain_file(const char *path, std::string *why);

// The same as a descriptor (-1 when refused; errno then holds the error of
// the call that failed, or EINVAL for a file that is not a regular one).
int open_plain_fd(const char *path, std::string *why);

// What a file of this type (st_mode) that is not a regular file is, in the
// words of a refusal: "is a FIFO, not a file", "is a folder, not a file".
std::string not_a_plain_file(unsigned mode);

// true when path is a regular file (for files a library opens itself);
// otherwise false and *why as above.
bool is_plain_file(const char *path, std::string *why);

// Makes the folder path and every missing folder above it, each with the
// permissions mode.  true when path is a folder afterwards; otherwise false,
// and *why (when given) names the first folder that could not be made and
// the reason (the real one: a read-only parent is named as itself, not as a
// missing folder further down).
bool make_folders(const std::string &path, unsigned mode, std::string *why);

// The file path leads to once its symbolic links are followed, into
// *target (path itself when it is no link): a link's target is read from
// the folder the link is in, and the next link followed, so that a file the
// game replaces by a rename is the one the links name and the links stay.
// What it leads to need not exist (a new file is made there).  false, with
// *why in plain words, when the links cannot be read, go round in a circle
// or lead to a file with no name of its own to replace (an open file that
// was deleted, a pipe, as /proc's links to descriptors name them).
bool follow_links(const std::string &path, std::string *target, std::string *why);

// A lock on the folder that every game changing a file in it takes for the
// time of its change (read, change, rename), so that two games changing one
// file at the same moment take turns, each changing the file the other
// left.  Advisory: other programs do not see it.  Null when no lock could be
// had within a few seconds (the change goes ahead without it).
struct folder_lock;
folder_lock *lock_folder(const std::string &folder);
// Lets go of a lock (null: nothing).
void unlock_folder(folder_lock *lock);

// ---- The system's own calls, for the game's readers and writers ----

// Where the file's own name starts in path (after its last separator).
size_t file_name_start(const std::string &path);

// name inside folder, joined by the system's own separator (a backslash on
// Windows), for the paths of the player's own folders that messages name.
std::string path_in(const std::string &folder, const std::string &name);

// The working folder, for messages ("" when unknown).
std::string working_folder();

// Whether path is a regular file this process may read.
bool is_readable_plain_file(const char *path);

// Whether the folder path may be written into.
bool folder_writable(const char *path);

// Whether the two paths name the very same folder (or file).
bool same_place(const char *a, const char *b);

// fopen(path, "rb"), for a file a library reads itself.
std::FILE *open_file_to_read(const char *path);

// A C stream reading the open descriptor fd (fdopen(fd, "rb")): null, with
// errno, when none can be had (fd stays open then).
std::FILE *stream_of_file(int fd);

// Whether a file of this type (st_mode) is a regular file.
bool is_regular_mode(unsigned mode);

// Whether the file under a stream can go back (not a pipe).
bool stream_rewinds(std::FILE *f);

// What is at path: 0 with its type (st_mode) and size, or the errno.
int file_facts(const char *path, unsigned *mode, long long *size);

// The size of an open file: 0 with it in *size, or the errno.
int open_file_size(int fd, long long *size);

// Up to n bytes from offset at, the file's position left alone (pread):
// how many, 0 at the end, -1 with errno.
long read_file_at(int fd, void *to, size_t n, long long at);

// write(2): how many bytes were written, or -1 with errno.
long write_file(int fd, const void *bytes, size_t n);

// Sets the permissions of an open file to mode (POSIX systems; elsewhere a
// file takes the permissions of its folder): 0, or -1 with errno.
int set_file_mode(int fd, unsigned mode);

// The file's bytes onto the disk (fdatasync): 0, or -1 with errno.
int sync_file(int fd);

// close(2): 0, or -1 with errno.
int close_file(int fd);

// Removes the file path (never a folder): 0, or -1 with errno.
int remove_file(const char *path);

// Puts the file from in the place of to, in one step (rename(2)): 0, or -1
// with errno.
int replace_file(const char *from, const char *to);

// Creates a new file from name_template, whose last six characters
// "XXXXXX" become a free name, with the permissions a plain new file would
// have: its descriptor (open for writing), or -1 with errno.
int create_temporary_file(std::string *name_template);

// The names in folder ("." and ".." among them where the system lists
// them); false when it cannot be read.
bool folder_names(const std::string &folder, std::vector<std::string> *names);

// Whether two names (or the same part of two names) are one name to the
// system's folders: byte for byte on POSIX systems; on Windows capitals and
// small letters alike, as its folders take them (SHOT0001.BMP is the name
// shot0001.bmp).
bool same_name(const std::string &a, const std::string &b);

#endif
