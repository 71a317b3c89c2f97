// A register's value in the run, as the CSV writes it.
#include "registers/RegisterValue.h"
#include "sim/Simulator.h"

std::string CSimulator::FormatValue(const RegisterView& view) const
{
    return FormatRegisterBits(view.type,
                              view.type <= SCALAR_U16 ? ReadWord(view.wAddress) : ReadLong(view.wAddress));
}
