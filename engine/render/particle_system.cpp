// The emitter's state lives in its header; this unit keeps the library non-empty until the
// renderer adds its drawing here.
#include "engine/render/particle_system.h"
