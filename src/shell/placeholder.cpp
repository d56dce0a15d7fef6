// The shell layer; its code arrives with its own issues.
namespace qmx { [[maybe_unused]] static const int shell_layer = 0; }
