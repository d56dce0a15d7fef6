// The pdu layer; its code arrives with its own issues.
namespace qmx { [[maybe_unused]] static const int pdu_layer = 0; }
