// The workspace layer; its code arrives with its own issues.
namespace qmx { [[maybe_unused]] static const int workspace_layer = 0; }
