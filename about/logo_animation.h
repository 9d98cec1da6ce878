#pragma once

#include <QtGlobal>

// The distance in pixels of the logo's next move; the reload sets it to 1.
extern qint32 joke_step;
