// The world's own records' readers and writers, and a world's copies, moves
// and comparison, compiled here once; the device families have units of their own.
#include "sim/kernel/links.h"
#include "sim/kernel/world.h"

QMX_RECORD_INSTANTIATE(qmx::World);
QMX_RECORD_INSTANTIATE(qmx::Link);

namespace qmx {

World::World() = default;
World::World(const World&) = default;
World::World(World&&) noexcept = default;
World& World::operator=(const World&) = default;
World& World::operator=(World&&) noexcept = default;
World::~World() = default;
bool operator==(const World&, const World&) = default;

}  // namespace qmx
