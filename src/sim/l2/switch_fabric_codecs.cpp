// The switching records' readers and writers, compiled here once.
#include "sim/l2/switch_fabric.h"

QMX_RECORD_INSTANTIATE(qmx::SwitchFabric);
