// The record layer; its code arrives with its own issues.
namespace qmx { [[maybe_unused]] static const int record_layer = 0; }
