// The sim layer; its code arrives with its own issues.
namespace qmx { [[maybe_unused]] static const int sim_layer = 0; }
