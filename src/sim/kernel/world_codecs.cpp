// The world's own records' readers and writers, compiled here once; the device families have units of their own.
#include "sim/kernel/links.h"
#include "sim/kernel/world.h"

QMX_RECORD_INSTANTIATE(qmx::World);
QMX_RECORD_INSTANTIATE(qmx::Link);
