/*
 * Defines the one global drawing environment, holding the default support-mark layer.
 */
#include "drawing/tb_env.h"

// Other files reach it through the extern declaration in the header.
CTbEnv G_TbEnv;
