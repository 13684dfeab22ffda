#include "d3d8_gl/glx_context.h"

#include "d3d8_gl/gl_profile.h"

#include <SDL_syswm.h>
#include <epoxy/glx.h>

#include <dlfcn.h>

namespace platform {
namespace d3d8_gl {

namespace {

// XFree through libX11 looked up at run time, as the platform library has no link to X11.
void FreeXMemory(void* memory) {
    typedef int (*XFreeFn)(void*);
    static void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    static XFreeFn free = library ? reinterpret_cast<XFreeFn>(dlsym(library, "XFree")) : nullptr;
    if (free && memory)
        free(memory);
}

int Attribute(Display* display, GLXFBConfig config, int attribute) {
    int value = -1;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// The first configuration in GLX's own order with 8-bit colour, no alpha, accumulation or
// multisampling (what the window's framebuffer is read as) and exactly the depth and stencil.
GLXFBConfig ExactConfig(Display* display, int screen, int depthBits, int stencilBits) {
    const int wanted[] = {GLX_X_RENDERABLE,
                          True,
                          GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_X_VISUAL_TYPE,
                          GLX_TRUE_COLOR,
                          GLX_RED_SIZE,
                          8,
                          GLX_GREEN_SIZE,
                          8,
                          GLX_BLUE_SIZE,
                          8,
                          GLX_DOUBLEBUFFER,
                          True,
                          GLX_DEPTH_SIZE,
                          depthBits,
                          GLX_STENCIL_SIZE,
                          stencilBits,
                          None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
    GLXFBConfig found = nullptr;
    for (int i = 0; configs && i < count && !found; ++i) {
        const GLXFBConfig c = configs[i];
        if (Attribute(display, c, GLX_DEPTH_SIZE) == depthBits &&
            Attribute(display, c, GLX_STENCIL_SIZE) == stencilBits &&
            Attribute(display, c, GLX_RED_SIZE) == 8 &&
            Attribute(display, c, GLX_GREEN_SIZE) == 8 &&
            Attribute(display, c, GLX_BLUE_SIZE) == 8 &&
            Attribute(display, c, GLX_ALPHA_SIZE) == 0 &&
            Attribute(display, c, GLX_ACCUM_RED_SIZE) == 0 &&
            Attribute(display, c, GLX_SAMPLE_BUFFERS) == 0 &&
            Attribute(display, c, GLX_CONFIG_CAVEAT) == GLX_NONE)
            found = c;
    }
    FreeXMemory(configs);
    return found;
}

} // namespace

SDL_GLContext CreateExactGlxContext(SDL_Window* window, int depthBits, int stencilBits) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    const GlProfile& profile = ActiveGlProfile();
    if (!profile.core) // an OpenGL ES context is SDL's to make, over EGL where it is asked to
        return nullptr;
    Display* display = info.info.x11.display;
    const int screen = DefaultScreen(display);
    if (!epoxy_has_glx(display) || epoxy_glx_version(display, screen) < 13 ||
        !epoxy_has_glx_extension(display, screen, "GLX_ARB_create_context") ||
        !epoxy_has_glx_extension(display, screen,
                                 profile.core ? "GLX_ARB_create_context_profile"
                                              : "GLX_EXT_create_context_es2_profile"))
        return nullptr;
    const GLXFBConfig config = ExactConfig(display, screen, depthBits, stencilBits);
    if (!config)
        return nullptr;
    int flags = 0;
#ifdef QUORVANE_GL_CHECKS
    flags |= GLX_CONTEXT_DEBUG_BIT_ARB;
#endif
    const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                              profile.major,
                              GLX_CONTEXT_MINOR_VERSION_ARB,
                              profile.minor,
                              GLX_CONTEXT_PROFILE_MASK_ARB,
                              profile.core ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB
                                           : GLX_CONTEXT_ES2_PROFILE_BIT_EXT,
                              GLX_CONTEXT_FLAGS_ARB,
                              flags,
                              None};
    return glXCreateContextAttribsARB(display, config, nullptr, True, attributes);
}

} // namespace d3d8_gl
} // namespace platform
