// The program's two global objects, defined in one translation unit so that they are
// constructed in this order: the log first, then the camera.
#include "base/log.h"
#include "render/camera.h"

Log logfile;
Camera camera;
