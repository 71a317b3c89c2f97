/* Included into a translated program after its declarations: catches a float
   handed to an integer setter before C converts it at the call, and marks
   the loop's top and each procedure's entry and exit. */
void H_SetS16F(unsigned short addr, float data);
void H_SetU16F(unsigned short addr, float data);
void H_SetS32F(unsigned short addr, float data);
void H_SetU32F(unsigned short addr, float data);
void H_Pass(void);
void H_Enter(void);
void H_Leave(void);

#define REG_SetS16(a, v) _Generic((v), float : H_SetS16F, default : REG_SetS16)((a), (v))
#define REG_SetU16(a, v) _Generic((v), float : H_SetU16F, default : REG_SetU16)((a), (v))
#define REG_SetS32(a, v) _Generic((v), float : H_SetS32F, default : REG_SetS32)((a), (v))
#define REG_SetU32(a, v) _Generic((v), float : H_SetU32F, default : REG_SetU32)((a), (v))
