// cairo, loaded when the first official form is drawn, or ahead of it by
// startCairo (cairo_loader.h), instead of by the dynamic loader when the
// program starts: most runs draw none, and cairo's libraries would cost
// every start a millisecond before its first screen.  The program is
// linked with the cairo functions it calls defined here; the first call of
// any of them opens the library (by the path fixed when the program was
// built, never one from outside) and each finds its function once.  A
// cairo function newly called by the renderer needs its line below (the
// link says which is missing); the compiler checks each line against
// cairo's own declaration.

#include "document/cairo_loader.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "document/form_layout.h"
#include "rt/codepage.h"
#include "rt/error.h"

namespace document {

namespace {

void* cairoLibrary() {
    // Opened once, by the first thread that calls cairo (a static's start
    // is thread-safe); kept for the process's life.
    static void* const handle = ::dlopen(TORVELA_CAIRO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

}  // namespace

// The address of a cairo function; rt::Error when the library or the
// function cannot be had (a broken installation: the form cannot be drawn).
void* cairoFunction(const char* name) {
    void* library = cairoLibrary();
    void* f = library ? ::dlsym(library, name) : nullptr;
    if (!f)
        throw rt::Error(rt::fromBackquote("Nie mox`na wczytac` biblioteki do tworzenia plik`ow PDF (") +
                        TORVELA_CAIRO_LIBRARY + ", " + name + ")");
    return f;
}

namespace {

// What startCairo began.  Never destroyed: its thread may still be at
// work while exit() destroys the statics.
struct EarlyStart {
    std::atomic<bool> running{false};
    pid_t process = 0;  // the process that began it, before its thread
    std::mutex guard;
    std::condition_variable ended;
};
EarlyStart& earlyStart() {
    static auto* s = new EarlyStart;
    return *s;
}

cairo_status_t discardBytes(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// What the first form would do before its first line: cairo opened, and
// the forms' font in both its faces found and read (fontconfig, which
// cairo starts for it, reads its configuration and caches then).
void loadCairoAndFont() {
    try {
        const std::string family = FormLayout().font;
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(discardBytes, nullptr, 100, 100);
        cairo_t* cr = cairo_create(surface);
        for (cairo_font_weight_t weight : {CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_WEIGHT_BOLD}) {
            cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, weight);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, "0", &extents);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    } catch (...) {
        // cairo cannot be had: the first form tells why.
    }
}

void ended() {
    EarlyStart& s = earlyStart();
    std::lock_guard<std::mutex> lock(s.guard);
    s.running = false;
    s.ended.notify_all();
}

}  // namespace

void startCairo() {
    EarlyStart& s = earlyStart();
    {
        std::lock_guard<std::mutex> lock(s.guard);
        if (s.process == ::getpid()) return;
        s.process = ::getpid();
        s.running = true;
    }
    try {
        std::thread([] {
            loadCairoAndFont();
            ended();
        }).detach();
    } catch (const std::system_error&) {
        ended();
    }
}

void waitForCairo() {
    EarlyStart& s = earlyStart();
    if (!s.running) return;
    std::unique_lock<std::mutex> lock(s.guard);
    if (s.process != ::getpid()) return;
    s.ended.wait(lock, [&s] { return !s.running; });
}

}  // namespace document

#define TORVELA_CAIRO(ret, name, params, args)                                                      \
    extern "C" ret name params {                                                                    \
        static const auto real = reinterpret_cast<decltype(&name)>(document::cairoFunction(#name)); \
        return real args;                                                                           \
    }

TORVELA_CAIRO(cairo_t*, cairo_create, (cairo_surface_t * target), (target))
TORVELA_CAIRO(void, cairo_destroy, (cairo_t * cr), (cr))
TORVELA_CAIRO(void, cairo_save, (cairo_t * cr), (cr))
TORVELA_CAIRO(void, cairo_restore, (cairo_t * cr), (cr))
TORVELA_CAIRO(cairo_status_t, cairo_status, (cairo_t * cr), (cr))
TORVELA_CAIRO(const char*, cairo_status_to_string, (cairo_status_t status), (status))
TORVELA_CAIRO(void, cairo_translate, (cairo_t * cr, double tx, double ty), (cr, tx, ty))
TORVELA_CAIRO(void, cairo_move_to, (cairo_t * cr, double x, double y), (cr, x, y))
TORVELA_CAIRO(void, cairo_line_to, (cairo_t * cr, double x, double y), (cr, x, y))
TORVELA_CAIRO(void, cairo_rectangle, (cairo_t * cr, double x, double y, double width, double height),
              (cr, x, y, width, height))
TORVELA_CAIRO(void, cairo_stroke, (cairo_t * cr), (cr))
TORVELA_CAIRO(void, cairo_set_line_width, (cairo_t * cr, double width), (cr, width))
TORVELA_CAIRO(void, cairo_set_source_rgb, (cairo_t * cr, double red, double green, double blue), (cr, red, green, blue))
TORVELA_CAIRO(void, cairo_select_font_face,
              (cairo_t * cr, const char* family, cairo_font_slant_t slant, cairo_font_weight_t weight),
              (cr, family, slant, weight))
TORVELA_CAIRO(void, cairo_set_font_size, (cairo_t * cr, double size), (cr, size))
TORVELA_CAIRO(void, cairo_text_extents, (cairo_t * cr, const char* utf8, cairo_text_extents_t* extents),
              (cr, utf8, extents))
TORVELA_CAIRO(void, cairo_show_text, (cairo_t * cr, const char* utf8), (cr, utf8))
TORVELA_CAIRO(void, cairo_show_page, (cairo_t * cr), (cr))
TORVELA_CAIRO(cairo_surface_t*, cairo_pdf_surface_create_for_stream,
              (cairo_write_func_t write_func, void* closure, double width_in_points, double height_in_points),
              (write_func, closure, width_in_points, height_in_points))
TORVELA_CAIRO(void, cairo_pdf_surface_set_metadata,
              (cairo_surface_t * surface, cairo_pdf_metadata_t metadata, const char* utf8), (surface, metadata, utf8))
TORVELA_CAIRO(void, cairo_pdf_surface_restrict_to_version, (cairo_surface_t * surface, cairo_pdf_version_t version),
              (surface, version))
TORVELA_CAIRO(cairo_status_t, cairo_surface_status, (cairo_surface_t * surface), (surface))
TORVELA_CAIRO(void, cairo_surface_finish, (cairo_surface_t * surface), (surface))
TORVELA_CAIRO(void, cairo_surface_destroy, (cairo_surface_t * surface), (surface))
