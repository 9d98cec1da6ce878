#include "about/logo_animation.h"

qint32 joke_step = 1;
