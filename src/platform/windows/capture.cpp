// Capture on Windows.  Camera number N is the Nth video capture device that
// Media Foundation lists, read through a source reader that turns its
// pictures into 32-bit (or 24-bit) RGB, each fitted to 160x120x3 by
// fit_picture_by_area.  A picture source is left to the game's own reader of
// numbered BMP series (no .avi films).
//
// Media Foundation is loaded when a camera is opened, not when the game
// starts: a Windows without it (the N editions, Wine) still plays, without
// the candle.  Every call is checked; what is made is released in the
// reverse order.
#include "platform/capture.h"

// Windows names a picture type BITMAP too; the game's (Allegro's) keeps the
// name, as Allegro's own winalleg.h arranges it.
#define BITMAP WINDOWS_BITMAP
#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <strmif.h>
#undef BITMAP

#include <cstdio>
#include <string>
#include <vector>

#include "base/console.h"
#include "platform/area_fit.h"

namespace {

// What the camera is asked for; a camera that cannot take one keeps its own.
const UINT32 WANTED_W = CAMERA_W, WANTED_H = CAMERA_H, WANTED_RATE = CAMERA_RATE;

// Brightness, contrast, hue and saturation, set in this order.
const long picture_settings[4][2] = {
    {VideoProcAmp_Brightness, CAMERA_SETTING_VALUES[CAMERA_BRIGHTNESS]},
    {VideoProcAmp_Contrast, CAMERA_SETTING_VALUES[CAMERA_CONTRAST]},
    {VideoProcAmp_Hue, CAMERA_SETTING_VALUES[CAMERA_HUE]},
    {VideoProcAmp_Saturation, CAMERA_SETTING_VALUES[CAMERA_SATURATION]},
};

// A camera's first reads may bring no picture (a gap in its stream): this
// many are tried before a read counts as failed.
const int EMPTY_READS = 10;

// The Media Foundation calls used, from its three libraries.
struct media_foundation {
    HMODULE plat, mf, readwrite;
    HRESULT(WINAPI *startup)(ULONG, DWORD);
    HRESULT(WINAPI *shutdown)();
    HRESULT(WINAPI *create_attributes)(IMFAttributes **, UINT32);
    HRESULT(WINAPI *create_media_type)(IMFMediaType **);
    HRESULT(WINAPI *enum_device_sources)(IMFAttributes *, IMFActivate ***, UINT32 *);
    HRESULT(WINAPI *create_source_reader)(IMFMediaSource *, IMFAttributes *, IMFSourceReader **);
};

// Owned by the main thread (open and close), except where said.
media_foundation mf = {};
bool com_started = false;  // the main thread's CoInitializeEx, undone on close
bool mf_started = false;
IMFMediaSource *source = nullptr;
IMFSourceReader *reader = nullptr;

// The grabber thread's: the format of the camera's pictures, its fitted
// picture, and its own CoInitializeEx.
UINT32 picture_w = 0, picture_h = 0;
int picture_bytes = 4;
LONG picture_stride = 0;
unsigned char fitted[CAMERA_BYTES];
bool grabber_com = false;

void say(const std::string &name, const char *what, HRESULT result)
{
    std::fprintf(stderr, "%s: %s (Media Foundation error 0x%08lx)\n", name.c_str(), what, (unsigned long)result);
}

template <typename T> void release(T **p)
{
    if (*p) {
        (*p)->Release();
        *p = nullptr;
    }
}

template <typename F> bool find(HMODULE library, const char *call, F *to)
{
    *to = library ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(library, call))) : nullptr;
    return *to != nullptr;
}

void unload_media_foundation()
{
    if (mf.readwrite)
        FreeLibrary(mf.readwrite);
    if (mf.mf)
        FreeLibrary(mf.mf);
    if (mf.plat)
        FreeLibrary(mf.plat);
    mf = media_foundation();
}

bool load_media_foundation()
{
    mf.plat = LoadLibraryW(L"mfplat.dll");
    mf.mf = LoadLibraryW(L"mf.dll");
    mf.readwrite = LoadLibraryW(L"mfreadwrite.dll");
    bool found = find(mf.plat, "MFStartup", &mf.startup) && find(mf.plat, "MFShutdown", &mf.shutdown) &&
                 find(mf.plat, "MFCreateAttributes", &mf.create_attributes) &&
                 find(mf.plat, "MFCreateMediaType", &mf.create_media_type) &&
                 find(mf.mf, "MFEnumDeviceSources", &mf.enum_device_sources) &&
                 find(mf.readwrite, "MFCreateSourceReaderFromMediaSource", &mf.create_source_reader);
    if (!found)
        unload_media_foundation();
    return found;
}

// The video capture device number index, activated; false with the reason
// said.
bool activate_camera(int index, const std::string &name)
{
    IMFAttributes *wanted = nullptr;
    HRESULT result = mf.create_attributes(&wanted, 1);
    if (SUCCEEDED(result))
        result = wanted->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID);
    IMFActivate **devices = nullptr;
    UINT32 count = 0;
    if (SUCCEEDED(result))
        result = mf.enum_device_sources(wanted, &devices, &count);
    if (FAILED(result))
        say(name, "the cameras cannot be listed", result);
    else if (index < 0 || (UINT32)index >= count)
        std::fprintf(stderr, "%s: Windows lists %u camera(s), numbered from 0\n", name.c_str(), (unsigned)count);
    else if (FAILED(result = devices[index]->ActivateObject(IID_PPV_ARGS(&source))))
        say(name, "the camera cannot be started", result);
    for (UINT32 i = 0; i < count; i++)
        devices[i]->Release();
    CoTaskMemFree(devices);
    release(&wanted);
    return source != nullptr;
}

// Brightness, contrast, hue and saturation, where the camera takes them.
void set_picture_settings()
{
    IAMVideoProcAmp *amp = nullptr;
    if (FAILED(source->QueryInterface(IID_PPV_ARGS(&amp))))
        return;
    for (const long *setting : picture_settings)
        amp->Set(setting[0], setting[1], VideoProcAmp_Flags_Manual);
    release(&amp);
}

// How far a native picture format is from the one wanted: first one large
// enough, then a whole multiple of 160x120 (fitted exactly as on Linux),
// then the fewest pixels, then the rate nearest 15 a second.
unsigned long long format_cost(IMFMediaType *type)
{
    UINT32 w = 0, h = 0, rate = 0, per = 1;
    if (FAILED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &w, &h)) || w == 0 || h == 0)
        return ~0ull;
    MFGetAttributeRatio(type, MF_MT_FRAME_RATE, &rate, &per);
    unsigned long long small = w < WANTED_W || h < WANTED_H, odd = w % WANTED_W != 0 || h % WANTED_H != 0;
    unsigned long long pixels = (unsigned long long)w * h;
    unsigned long long away =
        per ? (rate / per > WANTED_RATE ? rate / per - WANTED_RATE : WANTED_RATE - rate / per) : 255;
    return small << 62 | odd << 61 | (pixels < (1ull << 40) ? pixels : (1ull << 40) - 1) << 8 |
           (away < 255 ? away : 255);
}

// The camera's own format nearest 160x120 at 15 a second, asked at 15 a
// second where it takes that; the camera keeps its own otherwise.
void choose_native_format()
{
    const DWORD stream = (DWORD)MF_SOURCE_READER_FIRST_VIDEO_STREAM;
    DWORD best = 0;
    unsigned long long best_cost = ~0ull;
    IMFMediaType *type = nullptr;
    for (DWORD i = 0; SUCCEEDED(reader->GetNativeMediaType(stream, i, &type)); i++) {
        unsigned long long cost = format_cost(type);
        if (cost < best_cost) {
            best = i;
            best_cost = cost;
        }
        release(&type);
    }
    if (best_cost == ~0ull || FAILED(reader->GetNativeMediaType(stream, best, &type)))
        return;
    if (FAILED(MFSetAttributeRatio(type, MF_MT_FRAME_RATE, WANTED_RATE, 1)) ||
        FAILED(reader->SetCurrentMediaType(stream, nullptr, type))) {
        release(&type);
        if (SUCCEEDED(reader->GetNativeMediaType(stream, best, &type)))
            reader->SetCurrentMediaType(stream, nullptr, type);
    }
    release(&type);
}

// The reader's pictures as 32-bit RGB, or 24-bit; false when neither.
bool ask_for_rgb()
{
    const GUID *kinds[] = {&MFVideoFormat_RGB32, &MFVideoFormat_RGB24};
    for (const GUID *kind : kinds) {
        IMFMediaType *type = nullptr;
        HRESULT result = mf.create_media_type(&type);
        if (SUCCEEDED(result))
            result = type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
        if (SUCCEEDED(result))
            result = type->SetGUID(MF_MT_SUBTYPE, *kind);
        if (SUCCEEDED(result))
            result = reader->SetCurrentMediaType((DWORD)MF_SOURCE_READER_FIRST_VIDEO_STREAM, nullptr, type);
        release(&type);
        if (SUCCEEDED(result))
            return true;
    }
    return false;
}

// The size, pixel size and row stride of the pictures the reader gives
// now (a negative stride: rows stored bottom-up).  Grabber thread, or the
// main thread before the grabber starts.
bool learn_picture_format()
{
    IMFMediaType *type = nullptr;
    if (FAILED(reader->GetCurrentMediaType((DWORD)MF_SOURCE_READER_FIRST_VIDEO_STREAM, &type)))
        return false;
    GUID kind = {};
    UINT32 w = 0, h = 0, stride = 0;
    bool known = SUCCEEDED(type->GetGUID(MF_MT_SUBTYPE, &kind)) &&
                 (kind == MFVideoFormat_RGB32 || kind == MFVideoFormat_RGB24) &&
                 SUCCEEDED(MFGetAttributeSize(type, MF_MT_FRAME_SIZE, &w, &h)) && w > 0 && h > 0;
    if (known) {
        picture_w = w;
        picture_h = h;
        picture_bytes = kind == MFVideoFormat_RGB32 ? 4 : 3;
        // Without a stated stride, RGB rows are stored top-down, each
        // padded to a multiple of 4 bytes.
        if (SUCCEEDED(type->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride)))
            picture_stride = (LONG)stride;
        else
            picture_stride = (LONG)((w * picture_bytes + 3) & ~3u);
    }
    release(&type);
    return known;
}

// One picture of the camera's, fitted; false when the buffer is not the
// picture it should be.
bool fit_buffer(IMFMediaBuffer *buffer)
{
    bool fits = false;
    IMF2DBuffer *rows = nullptr;
    BYTE *first = nullptr;
    LONG pitch = 0;
    if (SUCCEEDED(buffer->QueryInterface(IID_PPV_ARGS(&rows))) && SUCCEEDED(rows->Lock2D(&first, &pitch))) {
        fits = fit_picture_by_area(first, pitch, (int)picture_w, (int)picture_h, picture_bytes, fitted);
        rows->Unlock2D();
    } else {
        BYTE *data = nullptr;
        DWORD length = 0;
        const unsigned long long row = (unsigned long long)(picture_stride < 0 ? -picture_stride : picture_stride);
        if (SUCCEEDED(buffer->Lock(&data, nullptr, &length))) {
            if (row >= (unsigned long long)picture_w * picture_bytes && row * picture_h <= length) {
                BYTE *top = picture_stride < 0 ? data + row * (picture_h - 1) : data;
                fits = fit_picture_by_area(top, picture_stride, (int)picture_w, (int)picture_h, picture_bytes, fitted);
            }
            buffer->Unlock();
        }
    }
    release(&rows);
    return fits;
}

// The grabber's reader on a camera: waits for its next picture.
const unsigned char *read_camera()
{
    IMFSample *sample = nullptr;
    for (int tries = 0; tries < EMPTY_READS && !sample; tries++) {
        DWORD stream = 0, flags = 0;
        LONGLONG when = 0;
        HRESULT result =
            reader->ReadSample((DWORD)MF_SOURCE_READER_FIRST_VIDEO_STREAM, 0, &stream, &flags, &when, &sample);
        if (FAILED(result) || (flags & (MF_SOURCE_READERF_ERROR | MF_SOURCE_READERF_ENDOFSTREAM))) {
            release(&sample);
            return nullptr;
        }
        if ((flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) && !learn_picture_format()) {
            release(&sample);
            return nullptr;
        }
    }
    IMFMediaBuffer *buffer = nullptr;
    bool fits = sample && SUCCEEDED(sample->ConvertToContiguousBuffer(&buffer)) && fit_buffer(buffer);
    release(&buffer);
    release(&sample);
    return fits ? fitted : nullptr;
}

// A picture source: the game reads numbered BMP pictures itself, and no
// films.
capture_opening open_series(const char *source)
{
    const std::string name = source;
    if (name.size() >= 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".avi") == 0) {
        std::fprintf(stderr, "%s: the Windows game reads numbered BMP pictures only, not .avi films\n",
                     printable(source).c_str());
        return CAPTURE_NONE;
    }
    return CAPTURE_SERIES;
}

capture_opening open_camera(int index, const std::string &name, fitted_reader *read)
{
    HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // A thread already in a single-threaded apartment stays in it: the
    // source reader, read synchronously, works from there too.
    com_started = SUCCEEDED(result);
    if (!load_media_foundation()) {
        std::fprintf(stderr, "%s: this Windows has no Media Foundation to read cameras with\n", name.c_str());
        return CAPTURE_NONE;
    }
    if (FAILED(result = mf.startup(MF_VERSION, MFSTARTUP_LITE))) {
        say(name, "Media Foundation cannot start", result);
        return CAPTURE_NONE;
    }
    mf_started = true;
    if (!activate_camera(index, name))
        return CAPTURE_NONE;
    set_picture_settings();

    IMFAttributes *options = nullptr;
    result = mf.create_attributes(&options, 1);
    if (SUCCEEDED(result))
        result = options->SetUINT32(MF_SOURCE_READER_ENABLE_VIDEO_PROCESSING, TRUE);
    if (SUCCEEDED(result))
        result = mf.create_source_reader(source, options, &reader);
    release(&options);
    if (FAILED(result)) {
        say(name, "the camera's pictures cannot be read", result);
        return CAPTURE_NONE;
    }
    choose_native_format();
    if (!ask_for_rgb() || !learn_picture_format()) {
        std::fprintf(stderr, "%s: the camera's pictures cannot be turned into RGB\n", name.c_str());
        return CAPTURE_NONE;
    }
    *read = read_camera;
    return CAPTURE_OPEN;
}

}  // namespace

capture_opening open_capture(int index, const char *source, const std::string &name, fitted_reader *read)
{
    capture_opening opened = source && *source ? open_series(source) : open_camera(index, name, read);
    if (opened != CAPTURE_OPEN)
        close_capture();
    return opened;
}

// The game reads BMP pictures only here.
bool capture_reads_other_pictures() { return false; }

bool decode_other_picture(const std::vector<unsigned char> &, int, std::vector<unsigned char> *, int *, int *,
                          std::string *why)
{
    why->clear();
    return false;
}

void close_capture()
{
    release(&reader);
    if (source) {
        source->Shutdown();
        release(&source);
    }
    if (mf_started)
        mf.shutdown();
    mf_started = false;
    unload_media_foundation();
    if (com_started)
        CoUninitialize();
    com_started = false;
}

void capture_thread_begins() { grabber_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }

void capture_thread_ends()
{
    if (grabber_com)
        CoUninitialize();
    grabber_com = false;
}
