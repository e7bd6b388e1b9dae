// exp, ln, log10, sinh, cosh, tanh and x^y, correctly rounded (to nearest, ties to even) in
// plain double arithmetic.
//
// Each function first computes its value as a double-double hi + lo with an error bound (the fast
// path), and returns the rounded sum when every number within the bound rounds to the same double
// (RoundsSurely). Otherwise, a few times in a hundred thousand calls, the slow path computes the
// value with the 256-bit MultiPrecision number and rounds that. The bounds below come from the
// error analysis in the comments and carry a margin of at least a factor of two over it.
//
// The tables were computed with 400-bit arithmetic: 2^(j/128) and log(c) as double-doubles
// rounded to nearest, ln 2 and 1/ln 10 to 256 bits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "DoubleDouble.h"
#include "Elementary.h"
#include "MultiPrecision.h"
#include "ProcessorFeatures.h"
#include "SlowPathCount.h"

#ifndef TERMULO_EXPLOG_FMA_VARIANT
#define TERMULO_EXPLOG_VARIANT plain
#endif

namespace termulo::math {
namespace {

struct LogEntry {
  double inverse;  // 1/c rounded to 26 bits, so that m * inverse is an exact double-double
  double logHigh;  // log(1/inverse) (minus ln 2 for the upper entries) = logHigh + logLow
  double logLow;
};

// 2^(j/128) = hi + lo, j = 0..127.
constexpr DoubleDouble kExp2Table[128] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.0163da9fb3335p+0, 0x1.b61299ab8cdb7p-54},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.04315e86e7f85p+0, -0x1.0a31c1977c96ep-54},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0706b29ddf6dep+0, -0x1.c91dfe2b13c27p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.09e3ecac6f383p+0, 0x1.1487818316136p-54},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0cc922b7247f7p+0, 0x1.01edc16e24f71p-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.0fb66affed31bp+0, -0x1.b9bedc44ebd7bp-57},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.12abdc06c31ccp+0, -0x1.1b514b36ca5c7p-58},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.15a98c8a58e51p+0, 0x1.2406ab9eeab0ap-55},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.18af9388c8deap+0, -0x1.11023d1970f6cp-54},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1bbe084045cd4p+0, -0x1.95386352ef607p-54},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.1ed5022fcd91dp+0, -0x1.1df98027bb78cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.21f49917ddc96p+0, 0x1.2a97e9494a5eep-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.251ce4fb2a63fp+0, 0x1.ac155bef4f4a4p-55},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.284dfe1f56381p+0, -0x1.a4c3a8c3f0d7ep-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2b87fd0dad990p+0, -0x1.10adcd6381aa4p-59},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.2ecafa93e2f56p+0, 0x1.1ca0f45d52383p-56},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.32170fc4cd831p+0, 0x1.a9ce78e18047cp-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.356c55f929ff1p+0, -0x1.b5cee5c4e4628p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.38cae6d05d866p+0, -0x1.e958d3c9904bdp-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3c32dc313a8e5p+0, -0x1.efff8375d29c3p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.3fa4504ac801cp+0, -0x1.7d023f956f9f3p-54},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.431f5d950a897p+0, -0x1.1c7dde35f7999p-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.46a41ed1d0057p+0, 0x1.c944bd1648a76p-54},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4a32af0d7d3dep+0, 0x1.9cb62f3d1be56p-54},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4dcb299fddd0dp+0, 0x1.8ecdbbc6a7833p-54},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.516daa2cf6642p+0, -0x1.f768569bd93efp-55},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.551a4ca5d920fp+0, -0x1.d689cefede59bp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.58d12d497c7fdp+0, 0x1.295e15b9a1de8p-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5c9268a5946b7p+0, 0x1.c4b1b816986a2p-60},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.605e1b976dc09p+0, -0x1.3e2429b56de47p-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6434634ccc320p+0, -0x1.c483c759d8933p-55},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.68155d44ca973p+0, 0x1.038ae44f73e65p-57},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6c012750bdabfp+0, -0x1.2895667ff0b0dp-56},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.6ff7df9519484p+0, -0x1.83c0f25860ef6p-55},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.73f9a48a58174p+0, -0x1.0a8d96c65d53cp-54},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.780694fde5d3fp+0, 0x1.866b80a02162dp-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7c1ed0130c132p+0, 0x1.f124cd1164dd6p-54},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.80427543e1a12p+0, -0x1.27c86626d972bp-54},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8471a4623c7adp+0, -0x1.8d684a341cdfbp-55},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.88ac7d98a6699p+0, 0x1.994c2f37cb53ap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8cf3216b5448cp+0, -0x1.0d55e32e9e3aap-56},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.9145b0b91ffc6p+0, -0x1.dd6792e582524p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.95a44cbc8520fp+0, -0x1.64b7c96a5f039p-56},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9a0f170ca07bap+0, -0x1.173bd91cee632p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.9e86319e32323p+0, 0x1.824ca78e64c6ep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a309bec4a2d33p+0, 0x1.6305c7ddc36abp-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a799e1330b358p+0, 0x1.bcb7ecac563c7p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ac36bbfd3f37ap+0, -0x1.f9234cae76cd0p-55},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b0e07298db666p+0, -0x1.bdef54c80e425p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b59728de5593ap+0, -0x1.c71dfbbba6de3p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.ba5b030a1064ap+0, -0x1.efcd30e54292ep-54},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.bf2c25bd71e09p+0, -0x1.efdca3f6b9c73p-54},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c40ab5fffd07ap+0, 0x1.b4537e083c60ap-54},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.c8f6d9406e7b5p+0, 0x1.1acbc48805c44p-56},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.cdf0b555dc3fap+0, -0x1.dd83b53829d72p-55},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d2f87080d89f2p+0, -0x1.d487b719d8578p-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.d80e316c98398p+0, -0x1.11ec18beddfe8p-54},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dd321f301b460p+0, 0x1.2da5778f018c3p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e264614f5a129p+0, -0x1.7b627817a1496p-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.e7a51fbc74c83p+0, 0x1.2d522ca0c8de2p-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.ecf482d8e67f1p+0, -0x1.c93f3b411ad8cp-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f252b376bba97p+0, 0x1.3a1a5bf0d8e43p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.f7bfdad9cbe14p+0, -0x1.dbb12d006350ap-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
    {0x1.fd3c22b8f71f1p+0, 0x1.2eb74966579e7p-57},
};
// Tl/Th of kExp2Table, rounded: 2^(j/128) = Th (1 + tail) to 2^-104.
constexpr double kExp2Tail[128] = {
    0.0,
    0x1.b3b4f1a88bf6ep-54,
    -0x1.160139cd8dc5dp-56,
    -0x1.05e7a108766d1p-54,
    0x1.cd2523567f613p-55,
    -0x1.bce8023f98efap-55,
    0x1.0f74e61e6c861p-57,
    0x1.0a3e45b33d399p-54,
    0x1.79aa65d837b6dp-54,
    0x1.eb51a92fdeffcp-55,
    0x1.ebe3d702f9cd1p-60,
    -0x1.a033489906e0bp-57,
    -0x1.556522a2fbd0ep-54,
    -0x1.080ef8c4eea55p-58,
    -0x1.1c923b9d5f416p-54,
    0x1.0d3e3e95c55afp-55,
    -0x1.01b15eaa59348p-55,
    -0x1.f1ff055de323dp-55,
    0x1.b898c3f1353bfp-55,
    -0x1.6d99c7611eb26p-54,
    0x1.aecf73e3a2f60p-54,
    -0x1.fe782cb86389dp-55,
    0x1.a6f4144a6c38dp-55,
    0x1.07a05b0e4047dp-55,
    0x1.68efde3a8a894p-54,
    0x1.75e18f274487dp-55,
    0x1.0472b981fe7f2p-55,
    -0x1.6b87b3f71085ep-54,
    0x1.2f7e16d09ab31p-55,
    -0x1.d219b1a6fbffap-60,
    0x1.b3782720c0ab4p-55,
    0x1.e149289cecb8fp-57,
    0x1.34d754db0abb6p-55,
    0x1.64201e2ac744cp-55,
    0x1.fdd395dd3f84ap-55,
    -0x1.6a3803b8e5b04p-55,
    -0x1.24aedcc4b5068p-54,
    -0x1.907f81b512d8ep-54,
    -0x1.1d1e83e9436d2p-56,
    -0x1.91919b3ce1b15p-54,
    0x1.59f48a72a4c6dp-55,
    -0x1.312607a28698ap-54,
    -0x1.8a78f4817895bp-58,
    -0x1.c2c9b67499a1bp-56,
    0x1.363ed60c2ac11p-59,
    0x1.666093b0664efp-54,
    0x1.ecce1daa10379p-57,
    0x1.3ff8e3f0f1230p-54,
    0x1.690cebb7aafb0p-56,
    0x1.31dbdeb54e077p-54,
    -0x1.f94340071a38ep-55,
    -0x1.7deccdc93a349p-55,
    -0x1.8dec6bd0f385fp-56,
    -0x1.61246ec7b5cf6p-55,
    0x1.3350518fdd78ep-54,
    0x1.b98b72f8a9b05p-56,
    0x1.063e1e21c5409p-54,
    0x1.4c7855019c6eap-60,
    0x1.432e62b64c035p-54,
    -0x1.ce44a6199769fp-55,
    -0x1.c33c53bef4da8p-55,
    -0x1.45378892be9aep-55,
    -0x1.3cedd78565858p-54,
    0x1.710aa807e1964p-58,
    -0x1.3b3efbf5e2228p-54,
    -0x1.a12ad8734b982p-57,
    -0x1.367efb86da9eep-57,
    -0x1.0dc3d54e08851p-55,
    -0x1.81f647e5a3ecfp-56,
    -0x1.6ee4ac08b7db0p-55,
    -0x1.619321e55e68ap-55,
    0x1.09ccb5e09d4d3p-54,
    -0x1.b32dcb94da51dp-56,
    0x1.4ecfd5467c06bp-54,
    0x1.5ebe1abd66c55p-57,
    -0x1.8a1c52fb3cf42p-55,
    -0x1.369b6f13b3734p-54,
    -0x1.05e843a19ff1ep-55,
    -0x1.4d450d872576ep-54,
    0x1.0ad675b0e8a00p-54,
    0x1.db72fc1f0eab4p-55,
    -0x1.5b6609cc5e7ffp-57,
    0x1.bf68359f35f44p-56,
    -0x1.3091fa71e3d83p-54,
    -0x1.da9b88b6c1e29p-58,
    -0x1.c23f97c90b959p-57,
    -0x1.2434322f4f9aap-54,
    -0x1.5ca6cd7668e4bp-55,
    0x1.1affc2b91ce27p-56,
    0x1.dd235e10a73bbp-57,
    -0x1.7c50422622263p-55,
    0x1.b1c86e3e231d5p-55,
    -0x1.1bbd1d3bcbb15p-54,
    0x1.0cc319cee31d2p-54,
    0x1.469846e735ab3p-55,
    -0x1.2dfcd978e9db4p-55,
    0x1.c1a7792cb3387p-55,
    -0x1.07b8f4ad1d9fap-54,
    -0x1.5c3d956dcaebap-58,
    -0x1.0a40e3da6f640p-54,
    -0x1.8d6f438ad9334p-57,
    -0x1.1eee26b588a35p-54,
    0x1.4ffd70a5fddcdp-56,
    -0x1.1bdfbfa9298acp-54,
    0x1.36eae30af0cb3p-56,
    0x1.ee3325c9ffd94p-55,
    0x1.4e08fd10959acp-55,
    0x1.3cdaf384e1a67p-57,
    0x1.76b2c6c921968p-57,
    -0x1.08a1883ccb5d2p-55,
    -0x1.fad5d3ffffa6fp-55,
    -0x1.00dae3875a949p-54,
    0x1.4a385a63d07a7p-56,
    -0x1.2919e2040220fp-55,
    0x1.e5a50d5c192acp-55,
    0x1.43a59ac016b4bp-55,
    -0x1.2d52107b43e1fp-55,
    -0x1.92ab93b470dc9p-55,
    0x1.4b604603a88d3p-56,
    0x1.3c5ec519d7271p-55,
    -0x1.ff7128fd391f0p-55,
    -0x1.dae98e223747dp-55,
    0x1.ec3bc41aa2008p-55,
    0x1.42b94c3a9eb32p-55,
    0x1.a64a931d185eep-55,
    -0x1.e37bae43be3edp-55,
    0x1.7893b4d91cd9dp-56,
    0x1.305c14160cc89p-58,
};
constexpr double kLn2Over128High = 0x1.62e42fefc0000p-8;
constexpr double kLn2Over128Mid = -0x1.c610ca86c3899p-44;
constexpr double kLn2Over128Low = 0x1.803f2f6af40f3p-99;
constexpr double k128OverLn2 = 0x1.71547652b82fep+7;
constexpr double kLn2High = 0x1.62e42fefa3800p-1;
constexpr double kLn2Low = 0x1.ef35793c76730p-45;
constexpr DoubleDouble kInverseLn10 = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
// i = 0..256: 1/c_i rounded to 26 bits for c_i = 1 + i/256, and log(c_i) = hi + lo (for i >= 106,
// log(c_i / 2), the exponent taking the factor 2).
constexpr LogEntry kLogTable[257] = {
    {0x1.0000000000000p+0, 0.0, 0.0},
    {0x1.fe01fe0000000p-1, 0x1.ff00ac2b10bc0p-9, 0x1.6821ad5a97dfep-63},
    {0x1.fc07f00000000p-1, 0x1.fe02b6b106791p-8, -0x1.e44b538c673f4p-67},
    {0x1.fa11ca8000000p-1, 0x1.7dc47e1810a7bp-7, -0x1.4d76717a84751p-66},
    {0x1.f81f820000000p-1, 0x1.fc0a890fc03e4p-7, 0x1.f3db4e851a025p-64},
    {0x1.f6310b0000000p-1, 0x1.3cea3d546a57bp-6, -0x1.425ad7e3e325fp-61},
    {0x1.f4465a0000000p-1, 0x1.7b91acfd5b11cp-6, 0x1.893fa9f13608bp-61},
    {0x1.f25f648000000p-1, 0x1.b9fbfa8af91a0p-6, -0x1.205cd77ad0bb0p-61},
    {0x1.f07c1f0000000p-1, 0x1.f829b1e783300p-6, 0x1.b3e3f05074478p-60},
    {0x1.ee9c7f8000000p-1, 0x1.1b0d98da3d980p-5, -0x1.c12e889b6f881p-60},
    {0x1.ecc07b0000000p-1, 0x1.39e87ebfebd62p-5, 0x1.a015b48db63c3p-61},
    {0x1.eae8078000000p-1, 0x1.58a5bdd48e4d7p-5, -0x1.b815c23a3bec7p-59},
    {0x1.e9131a8000000p-1, 0x1.774593832dd01p-5, -0x1.e32c3401eed68p-59},
    {0x1.e741aa8000000p-1, 0x1.95c82e648e3edp-5, 0x1.77839eba857c8p-61},
    {0x1.e573ac8000000p-1, 0x1.b42dd821971bfp-5, 0x1.59a2992e6c2f1p-62},
    {0x1.e3a9178000000p-1, 0x1.d276baa5b0b53p-5, 0x1.3e78a79094a8fp-62},
    {0x1.e1e1e20000000p-1, 0x1.f0a30a01162a7p-5, 0x1.85f3259b11022p-59},
    {0x1.e01e020000000p-1, 0x1.075982498e472p-4, -0x1.fb25acff68f9dp-59},
    {0x1.de5d6e0000000p-1, 0x1.1653710a37ae3p-4, 0x1.5312e25359440p-59},
    {0x1.dca01e0000000p-1, 0x1.253f6120a1419p-4, -0x1.8a1259e302f7ap-58},
    {0x1.dae6078000000p-1, 0x1.341d78b1bd1d1p-4, -0x1.8733e45d5aeccp-59},
    {0x1.d92f220000000p-1, 0x1.42edcd9a646f2p-4, -0x1.5f1582feaf49bp-58},
    {0x1.d77b658000000p-1, 0x1.51b0722861841p-4, -0x1.70e36b7460d84p-65},
    {0x1.d5cac80000000p-1, 0x1.60658ad3750c4p-4, -0x1.188458ebcc614p-58},
    {0x1.d41d420000000p-1, 0x1.6f0d272e56b4dp-4, -0x1.106d99604b992p-58},
    {0x1.d272ca0000000p-1, 0x1.7da76907b12cfp-4, -0x1.73b7eff915a12p-60},
    {0x1.d0cb590000000p-1, 0x1.8c345d1319b21p-4, 0x1.165a151e21805p-63},
    {0x1.cf26e60000000p-1, 0x1.9ab42252033afp-4, -0x1.c99e337dce8bep-63},
    {0x1.cd85688000000p-1, 0x1.a926d434ad564p-4, -0x1.c9d0b751c3157p-58},
    {0x1.cbe6d98000000p-1, 0x1.b78c819f0eda2p-4, -0x1.68d0e63cbb7e6p-58},
    {0x1.ca4b308000000p-1, 0x1.c5e5477dbc744p-4, 0x1.4fb0bef4db62fp-59},
    {0x1.c8b2658000000p-1, 0x1.d4313f12cb35fp-4, -0x1.dfa44c94ea6b5p-59},
    {0x1.c71c720000000p-1, 0x1.e27074e2af2e8p-4, -0x1.615782ac8ac09p-60},
    {0x1.c5894d0000000p-1, 0x1.f0a30c99162a7p-4, -0x1.c58cda35cd289p-58},
    {0x1.c3f8f00000000p-1, 0x1.fec9141dbeabbp-4, 0x1.51728cfa743d2p-59},
    {0x1.c26b538000000p-1, 0x1.06715182a596ep-3, 0x1.1bf323f8ff577p-57},
    {0x1.c0e0700000000p-1, 0x1.0d77e8cd08e5ap-3, 0x1.9a5dc63e58601p-57},
    {0x1.bf583f0000000p-1, 0x1.147857da742adp-3, -0x1.a737ec22c04f9p-57},
    {0x1.bdd2b88000000p-1, 0x1.1b72adc6f67a0p-3, 0x1.765811ab86d64p-57},
    {0x1.bc4fd68000000p-1, 0x1.2266f0daa5accp-3, -0x1.4a1041a7f2884p-63},
    {0x1.bacf918000000p-1, 0x1.29552e91ff524p-3, 0x1.682ee2fb6fb7ep-58},
    {0x1.b951e28000000p-1, 0x1.303d727447fd4p-3, -0x1.963ce370eb63ap-58},
    {0x1.b7d6c40000000p-1, 0x1.371fc161e8f75p-3, -0x1.80c9a4ff5c905p-57},
    {0x1.b65e2e0000000p-1, 0x1.3dfc2c26cc62bp-3, -0x1.93a8d9e3256b5p-62},
    {0x1.b4e81b8000000p-1, 0x1.44d2b5e4b7d1fp-3, 0x1.d09eca08bd465p-58},
    {0x1.b374848000000p-1, 0x1.4ba3700fa55e6p-3, 0x1.a140dff07a95dp-60},
    {0x1.b203640000000p-1, 0x1.526e5e5a1b438p-3, -0x1.646ff8a44628fp-57},
    {0x1.b094b30000000p-1, 0x1.59338e2582086p-3, 0x1.fd5baae678b0ep-59},
    {0x1.af286c0000000p-1, 0x1.5ff3060a793d5p-3, -0x1.bc60f05a71a18p-58},
    {0x1.adbe880000000p-1, 0x1.66acd4072ad51p-3, -0x1.d201c9c47fc0fp-59},
    {0x1.ac57018000000p-1, 0x1.6d60ff459d21dp-3, 0x1.e723b34352a64p-58},
    {0x1.aaf1d30000000p-1, 0x1.740f8f30037a5p-3, -0x1.89e4062afe4dbp-58},
    {0x1.a98ef60000000p-1, 0x1.7ab890410d909p-3, 0x1.fe36b2d74b0b3p-59},
    {0x1.a82e650000000p-1, 0x1.815c0a70357ebp-3, -0x1.0d9201aed2039p-60},
    {0x1.a6d01a8000000p-1, 0x1.87fa05f60c911p-3, -0x1.3b3fdbfdfec45p-57},
    {0x1.a574108000000p-1, 0x1.8e928dba86d41p-3, -0x1.358d851ad5345p-57},
    {0x1.a41a418000000p-1, 0x1.9525aa7f456b5p-3, -0x1.0becf83d89cbep-59},
    {0x1.a2c2a88000000p-1, 0x1.9bb362d5dfb83p-3, 0x1.5c6e31effc48cp-57},
    {0x1.a16d3f8000000p-1, 0x1.a23bc2722b563p-3, 0x1.371c46c9dad0ep-57},
    {0x1.a01a018000000p-1, 0x1.a8bed06682f19p-3, 0x1.235c870f5c06bp-58},
    {0x1.9ec8e98000000p-1, 0x1.af3c94000bff4p-3, -0x1.53c67fdaa4218p-57},
    {0x1.9d79f18000000p-1, 0x1.b5b519bafb5a4p-3, 0x1.db37fdc11f5cbp-57},
    {0x1.9c2d150000000p-1, 0x1.bc2866ead8cd6p-3, 0x1.20e73a20c1255p-57},
    {0x1.9ae24e8000000p-1, 0x1.c2968612c18c1p-3, 0x1.5162392cf602ap-58},
    {0x1.9999998000000p-1, 0x1.c8ff7cf9a9a22p-3, -0x1.3da27de62559cp-59},
    {0x1.9852f10000000p-1, 0x1.cf63541c9c5ddp-3, -0x1.084bf0a1e1580p-58},
    {0x1.970e4f8000000p-1, 0x1.d5c216b8fbb91p-3, 0x1.6e843597e4e95p-57},
    {0x1.95cbb08000000p-1, 0x1.dc1bcb44bec7fp-3, -0x1.e08eb723f4b60p-59},
    {0x1.948b100000000p-1, 0x1.e27075e2af2e7p-3, -0x1.61578157356b5p-59},
    {0x1.934c680000000p-1, 0x1.e8c0250aa5a60p-3, -0x1.2e03a39ca7345p-59},
    {0x1.920fb48000000p-1, 0x1.ef0add51c5937p-3, -0x1.615c869ea6c9ep-57},
    {0x1.90d4f10000000p-1, 0x1.f550a608b7b37p-3, 0x1.c09f6e1370f6ep-57},
    {0x1.8f9c190000000p-1, 0x1.fb9186b5e3e2bp-3, -0x1.baaae64f4c576p-57},
    {0x1.8e65278000000p-1, 0x1.00e6c4d3d501dp-2, 0x1.c77a9748a5d7ep-57},
    {0x1.8d30190000000p-1, 0x1.040258d74d041p-2, 0x1.1009ef231643fp-56},
    {0x1.8bfce80000000p-1, 0x1.071b860cd590dp-2, 0x1.f1707f98133d5p-58},
    {0x1.8acb910000000p-1, 0x1.0a324e0f390e3p-2, 0x1.8fcfde8019c03p-56},
    {0x1.899c0f8000000p-1, 0x1.0d46b526ab74bp-2, 0x1.593e40d643ddfp-56},
    {0x1.886e5f0000000p-1, 0x1.1058bfb6e4ad5p-2, 0x1.ebfa0ab694872p-58},
    {0x1.87427c0000000p-1, 0x1.13686fa13a8b1p-2, -0x1.0a675a9140c2cp-58},
    {0x1.8618618000000p-1, 0x1.1675cacaba60ep-2, 0x1.6731f55d970e1p-60},
    {0x1.84f00c0000000p-1, 0x1.1980d34542370p-2, -0x1.10c2e4dad040fp-56},
    {0x1.83c9778000000p-1, 0x1.1c898c88999fbp-2, 0x1.853a39f32543cp-56},
    {0x1.82a4a00000000p-1, 0x1.1f8ffa248a2f3p-2, -0x1.49fdf99b6f5b1p-56},
    {0x1.8181818000000p-1, 0x1.22941fc0f7966p-2, -0x1.7675eb096235ap-56},
    {0x1.8060180000000p-1, 0x1.2596011df763ap-2, -0x1.deed8ae041291p-59},
    {0x1.7f40600000000p-1, 0x1.2895a0bde86a4p-2, -0x1.0a5b682d74d38p-57},
    {0x1.7e22550000000p-1, 0x1.2b9303e589d25p-2, -0x1.204b5fd45a77fp-56},
    {0x1.7d05f40000000p-1, 0x1.2e8e2bee11d31p-2, -0x1.0f4cdb90968a4p-56},
    {0x1.7beb390000000p-1, 0x1.31871cf344185p-2, 0x1.fe0a6789b883cp-57},
    {0x1.7ad2208000000p-1, 0x1.347dd9cf87d55p-2, -0x1.e7298afcac144p-58},
    {0x1.79baa68000000p-1, 0x1.377266ccfd85cp-2, -0x1.0ca4535b3b252p-56},
    {0x1.78a4c80000000p-1, 0x1.3a64c596945eap-2, -0x1.8d0ca31369da2p-58},
    {0x1.7790810000000p-1, 0x1.3d54faa21f710p-2, -0x1.4a065c6322238p-56},
    {0x1.767dce8000000p-1, 0x1.404307c26a7e5p-2, -0x1.aeafb6653d5c2p-56},
    {0x1.756cac0000000p-1, 0x1.432ef2f84e814p-2, -0x1.bc98b83e79d6fp-59},
    {0x1.745d178000000p-1, 0x1.4618bb81c5ec3p-2, 0x1.142dec8b779c8p-56},
    {0x1.734f0c8000000p-1, 0x1.4900678b009d1p-2, 0x1.f313cb98d2bfap-57},
    {0x1.7242880000000p-1, 0x1.4be5f937778a1p-2, -0x1.cb366b633ad24p-58},
    {0x1.7137870000000p-1, 0x1.4ec972bc0026ap-2, 0x1.c7782504704c5p-60},
    {0x1.702e060000000p-1, 0x1.51aad7c2df82ep-2, -0x1.0db0aebabfed6p-60},
    {0x1.6f26018000000p-1, 0x1.548a2c0bdd263p-2, -0x1.ef19efce84b61p-58},
    {0x1.6e1f768000000p-1, 0x1.5767720655a6dp-2, -0x1.3752498789492p-60},
    {0x1.6d1a628000000p-1, 0x1.5a42aacc4cfe2p-2, -0x1.0274b7e5081d2p-56},
    {0x1.6c16c18000000p-1, 0x1.5d1bdbbd809cap-2, 0x1.a436383a35536p-56},
    {0x1.6b14908000000p-1, 0x1.5ff30781793d4p-2, 0x1.b8af1094cac68p-57},
    {0x1.6a13cd0000000p-1, -0x1.63003077aac49p-2, -0x1.f6319c926bf33p-58},
    {0x1.6914738000000p-1, -0x1.602d083c091ecp-2, 0x1.f8ea484f18165p-56},
    {0x1.6816818000000p-1, -0x1.5d5bde3995f30p-2, 0x1.f5c1148655df8p-56},
    {0x1.6719f38000000p-1, -0x1.5a8cae16edfa1p-2, 0x1.7c78af6f7aa79p-56},
    {0x1.661ec68000000p-1, -0x1.57bf74d28d1fbp-2, 0x1.e3a468c7ff907p-56},
    {0x1.6524f88000000p-1, -0x1.54f43236be1a8p-2, -0x1.74a091b004603p-58},
    {0x1.642c858000000p-1, -0x1.522ae0438a3d8p-2, 0x1.0fbf4d9e934bdp-56},
    {0x1.63356b8000000p-1, -0x1.4f637ea2a9810p-2, 0x1.6c5331250a85ap-56},
    {0x1.623fa78000000p-1, -0x1.4c9e0a0f72c3cp-2, 0x1.0d5b0ad4ade84p-57},
    {0x1.614b368000000p-1, -0x1.49da7f32cc41fp-2, 0x1.9e74a168d444ap-57},
    {0x1.6058160000000p-1, -0x1.4718dc171c41bp-2, -0x1.0fb4c14b01999p-60},
    {0x1.5f66438000000p-1, -0x1.44591eb839f48p-2, 0x1.145a51d3016bbp-56},
    {0x1.5e75bb8000000p-1, -0x1.419b42175e8c7p-2, -0x1.66f6486bd7478p-58},
    {0x1.5d867c0000000p-1, -0x1.3edf45841683dp-2, -0x1.61d6805503b2ep-56},
    {0x1.5c98828000000p-1, -0x1.3c2526cb33183p-2, 0x1.39a4fd6241d8ep-57},
    {0x1.5babcc8000000p-1, -0x1.396ce3aabbf54p-2, 0x1.4092cc61f7b6cp-56},
    {0x1.5ac0568000000p-1, -0x1.36b676dde1116p-2, -0x1.3d4c3c23b0f47p-56},
    {0x1.59d61f0000000p-1, -0x1.3401e0f4ecba1p-2, 0x1.9ceadc58a2760p-57},
    {0x1.58ed230000000p-1, -0x1.314f1e0535ce4p-2, 0x1.4f69909ea43dcp-56},
    {0x1.5805600000000p-1, -0x1.2e9e2b8e12286p-2, 0x1.e7dae5d9d17bep-58},
    {0x1.571ed40000000p-1, -0x1.2bef087dc9353p-2, 0x1.4adad78e9b5dep-56},
    {0x1.56397b8000000p-1, -0x1.2941af3a86b7bp-2, -0x1.82c0cefb2c675p-56},
    {0x1.5555558000000p-1, -0x1.269621934db92p-2, 0x1.f1051fb7a52afp-60},
    {0x1.54725e8000000p-1, -0x1.23ec59ceeba49p-2, 0x1.62428b820f58fp-58},
    {0x1.5390948000000p-1, -0x1.214456a2eb8d4p-2, -0x1.736e91aac475fp-57},
    {0x1.52aff58000000p-1, -0x1.1e9e16b9899f4p-2, -0x1.9a486e9e70772p-57},
    {0x1.51d07e8000000p-1, -0x1.1bf995a9a6b94p-2, -0x1.1228a3a707c43p-56},
    {0x1.50f22e0000000p-1, -0x1.1956d385bc2fap-2, -0x1.271d68d22dc07p-56},
    {0x1.5015018000000p-1, -0x1.16b5cd4ccfb73p-2, 0x1.33242d356e621p-56},
    {0x1.4f38f60000000p-1, -0x1.14167e6767782p-2, -0x1.a3024d732193fp-56},
    {0x1.4e5e0a8000000p-1, -0x1.1178e84a7e47cp-2, 0x1.7263a5ed81be6p-57},
    {0x1.4d843c0000000p-1, -0x1.0edd064378081p-2, 0x1.2b5a4f75aeadap-56},
    {0x1.4cab888000000p-1, -0x1.0c42d6a0162e3p-2, -0x1.cd63cedec4f72p-61},
    {0x1.4bd3ee0000000p-1, -0x1.09aa57a26c6d4p-2, 0x1.029e8c9cfbeacp-56},
    {0x1.4afd6a0000000p-1, -0x1.071385f4d5862p-2, -0x1.c5b16ed4d3be3p-56},
    {0x1.4a27fb0000000p-1, -0x1.047e614be83b7p-2, -0x1.08669ce850d44p-56},
    {0x1.49539e0000000p-1, -0x1.01eae4aa6c690p-2, 0x1.141487e43eecap-58},
    {0x1.4880520000000p-1, -0x1.feb22276a07ccp-3, -0x1.a7de006adaa19p-57},
    {0x1.47ae148000000p-1, -0x1.f991c6eb3b379p-3, -0x1.e665066fc2b4cp-57},
    {0x1.46dce38000000p-1, -0x1.f474b2a2df227p-3, 0x1.81e77bfab9db2p-58},
    {0x1.460cbc8000000p-1, -0x1.ef5ade51cffe6p-3, 0x1.092b2ddc705f6p-58},
    {0x1.453d9e0000000p-1, -0x1.ea4448d84aaf3p-3, -0x1.63c6e5e4c4a36p-57},
    {0x1.446f868000000p-1, -0x1.e530f10671011p-3, -0x1.e7605959b03f5p-63},
    {0x1.43a2730000000p-1, -0x1.e020cc1e35ab5p-3, -0x1.6e248dd48547cp-58},
    {0x1.42d6628000000p-1, -0x1.db13dbe94893fp-3, -0x1.e0c8ea85f3fb1p-57},
    {0x1.420b528000000p-1, -0x1.d60a189f03514p-3, -0x1.2120f7f9a4cb7p-58},
    {0x1.4141418000000p-1, -0x1.d10380b655e79p-3, 0x1.8e75b1e0ce42ep-59},
    {0x1.40782d0000000p-1, -0x1.cc000c31b3c52p-3, -0x1.3b22a84336a9ep-58},
    {0x1.3fb0140000000p-1, -0x1.c6ffbc8f00f71p-3, 0x1.9e58b2c54f9fap-57},
    {0x1.3ee8f40000000p-1, -0x1.c20289a17f9b3p-3, -0x1.6d1aa31edfb45p-57},
    {0x1.3e22cc0000000p-1, -0x1.bd0874c3bd8abp-3, -0x1.fba6ac93f4d84p-57},
    {0x1.3d5d990000000p-1, -0x1.b811725f823d2p-3, 0x1.9a2231ae2db38p-57},
    {0x1.3c995a8000000p-1, -0x1.b31d86e1bce3bp-3, 0x1.7993aa431cffap-57},
    {0x1.3bd60d8000000p-1, -0x1.ae2ca68072bd4p-3, -0x1.a39953c48a569p-58},
    {0x1.3b13b10000000p-1, -0x1.a93ed248ad9e1p-3, -0x1.795f517d2e402p-58},
    {0x1.3a52438000000p-1, -0x1.a45407fc6ab05p-3, -0x1.91007dc47dc71p-58},
    {0x1.3991c30000000p-1, -0x1.9f6c420889662p-3, 0x1.db97992514607p-57},
    {0x1.38d22d0000000p-1, -0x1.9a87777abaa37p-3, 0x1.c7c2035e5be2ep-57},
    {0x1.3813810000000p-1, -0x1.95a5ac5f7017dp-3, -0x1.18589d09849c7p-59},
    {0x1.3755bd0000000p-1, -0x1.90c6dae3cbcd9p-3, 0x1.22fb8c8db1112p-57},
    {0x1.3698df0000000p-1, -0x1.8beafd1b8fe8ap-3, 0x1.7e2abba4a62e3p-57},
    {0x1.35dce60000000p-1, -0x1.8712139d0e994p-3, -0x1.bd85f35f3d7f5p-57},
    {0x1.3521cf8000000p-1, -0x1.823c15051a3c0p-3, -0x1.39a619ca30fa4p-62},
    {0x1.34679b0000000p-1, -0x1.7d690516f5acep-3, -0x1.b5507b709412fp-58},
    {0x1.33ae458000000p-1, -0x1.7898d6f044c71p-3, -0x1.3b87b67902254p-57},
    {0x1.32f5cf0000000p-1, -0x1.73cb9188fd14cp-3, 0x1.f859ffa05d301p-57},
    {0x1.323e348000000p-1, -0x1.6f0127cf56abbp-3, 0x1.adcb38c2c9784p-58},
    {0x1.3187758000000p-1, -0x1.6a399d49bd383p-3, -0x1.00232bcfe9bf4p-57},
    {0x1.30d1900000000p-1, -0x1.6574eb68c133ap-3, 0x1.3a69e1f36ee28p-57},
    {0x1.301c828000000p-1, -0x1.60b30ee109474p-3, -0x1.e6dced893e274p-57},
    {0x1.2f684c0000000p-1, -0x1.5bf407b543db1p-3, 0x1.1f5b3f6b8a29ap-61},
    {0x1.2eb4ea0000000p-1, -0x1.5737cbb818cddp-3, 0x1.89b28f2355c72p-57},
    {0x1.2e025c0000000p-1, -0x1.527e5e2a1b58dp-3, 0x1.38d4b41320354p-60},
    {0x1.2d50a00000000p-1, -0x1.4dc7b817bc1c7p-3, -0x1.6d82b87518f61p-57},
    {0x1.2c9fb50000000p-1, -0x1.4913d9433b560p-3, 0x1.0aab01e32cdf0p-57},
    {0x1.2bef990000000p-1, -0x1.4462ba909b3dbp-3, -0x1.5471dcbce6a3ep-57},
    {0x1.2b404b0000000p-1, -0x1.3fb45ba1928cap-3, 0x1.a5f9a60746c09p-59},
    {0x1.2a91c90000000p-1, -0x1.3b08b5317f2a7p-3, -0x1.c5dad9110b8ccp-57},
    {0x1.29e4128000000p-1, -0x1.365fca3159016p-3, 0x1.e55f72fffb2ffp-57},
    {0x1.2937258000000p-1, -0x1.31b99339a4f82p-3, -0x1.b66e9163256dbp-58},
    {0x1.288b010000000p-1, -0x1.2d160fb068139p-3, 0x1.6dcd20027f206p-57},
    {0x1.27dfa38000000p-1, -0x1.28753b7b1aba5p-3, 0x1.b024d9fbf1ce6p-57},
    {0x1.27350b8000000p-1, -0x1.23d7126c9c202p-3, 0x1.9f38161136814p-57},
    {0x1.268b380000000p-1, -0x1.1f3b93bf25d3fp-3, -0x1.9164f985780d5p-58},
    {0x1.25e2270000000p-1, -0x1.1aa2b7aa3f72ap-3, 0x1.45778ecf60d15p-58},
    {0x1.2539d80000000p-1, -0x1.160c80c4b27b0p-3, -0x1.42a900b31295bp-57},
    {0x1.2492490000000p-1, -0x1.1178e7227e47bp-3, 0x1.0e63a69ac713cp-58},
    {0x1.23eb798000000p-1, -0x1.0ce7ed42cc28cp-3, -0x1.f445ffaf89327p-57},
    {0x1.2345678000000p-1, -0x1.08598b15e3a06p-3, -0x1.da4ff66e3aa23p-57},
    {0x1.22a0120000000p-1, -0x1.03cdbf7d1ec0cp-3, 0x1.f1d2c8b30d9b8p-61},
    {0x1.21fb780000000p-1, -0x1.fe89129dbd565p-4, -0x1.4d82f752c5c5dp-60},
    {0x1.2157980000000p-1, -0x1.f57bc799005dbp-4, 0x1.b361575007a38p-58},
    {0x1.20b4710000000p-1, -0x1.ec739b60a111bp-4, 0x1.235fc9d8dc6a6p-58},
    {0x1.2012010000000p-1, -0x1.e3707d1b0487ap-4, 0x1.4eb313a317a67p-58},
    {0x1.1f70480000000p-1, -0x1.da727838446a0p-4, -0x1.401fa7c1ddac2p-58},
    {0x1.1ecf440000000p-1, -0x1.d1797ba21935fp-4, -0x1.46d7c186c013ap-58},
    {0x1.1e2ef38000000p-1, -0x1.c8857d33c4b1fp-4, -0x1.7e19669bf5e03p-59},
    {0x1.1d8f568000000p-1, -0x1.bf968825fca11p-4, 0x1.fb04fb7286cb9p-58},
    {0x1.1cf06b0000000p-1, -0x1.b6ac8afad5b1ap-4, 0x1.882bf69c2fd7bp-58},
    {0x1.1c52300000000p-1, -0x1.adc78265aea86p-4, -0x1.6fb1ee5d321f4p-59},
    {0x1.1bb4a40000000p-1, -0x1.a4e763cb1bc38p-4, 0x1.7b5ca204397afp-58},
    {0x1.1b17c68000000p-1, -0x1.9c0c32e0d2548p-4, -0x1.f8cbe3ccc2732p-59},
    {0x1.1a7b960000000p-1, -0x1.9335e4d594988p-4, -0x1.70eaf4f4bbbe8p-59},
    {0x1.19e0118000000p-1, -0x1.8a6475f51dc27p-4, -0x1.359e6ef219f89p-58},
    {0x1.1945380000000p-1, -0x1.8197e2740e3f0p-4, 0x1.1834803aef5a0p-62},
    {0x1.18ab080000000p-1, -0x1.78d01f23d82cep-4, -0x1.1794b0e70c647p-59},
    {0x1.1811810000000p-1, -0x1.700d2f4eac0e0p-4, -0x1.36a670c61e13ap-63},
    {0x1.1778a18000000p-1, -0x1.674f078f65a79p-4, -0x1.5449d2d6b69e6p-60},
    {0x1.16e0688000000p-1, -0x1.5e95a3b1791cbp-4, 0x1.71f174b66bb41p-59},
    {0x1.1648d50000000p-1, -0x1.55e0ff68e0383p-4, -0x1.158629d3b668fp-58},
    {0x1.15b1e60000000p-1, -0x1.4d31165207eacp-4, -0x1.ed3e85945daedp-59},
    {0x1.151b9a0000000p-1, -0x1.4485dc8dbdfa6p-4, -0x1.e9a3457d2d1b8p-58},
    {0x1.1485f10000000p-1, -0x1.3bdf5c4d1ee63p-4, 0x1.d4b448e34bb26p-58},
    {0x1.13f0e90000000p-1, -0x1.333d821983f48p-4, -0x1.a557f019c701ep-61},
    {0x1.135c810000000p-1, -0x1.2aa04924717a4p-4, 0x1.6574e3c568fddp-60},
    {0x1.12c8b88000000p-1, -0x1.2207b3fb8549cp-4, 0x1.04bef57327401p-60},
    {0x1.12358e8000000p-1, -0x1.1973bdac65567p-4, 0x1.6f2c1b38be3d0p-58},
    {0x1.11a3018000000p-1, -0x1.10e459b0ae82fp-4, -0x1.923ed6df7707ap-58},
    {0x1.1111110000000p-1, -0x1.08598a59e3a06p-4, -0x1.147fb2d3f5bc3p-61},
    {0x1.107fbc0000000p-1, -0x1.ffa694dab92fdp-5, -0x1.13070c1be888fp-62},
    {0x1.0fef010000000p-1, -0x1.eea31a206b87bp-5, 0x1.849f92bd46cd9p-60},
    {0x1.0f5edf8000000p-1, -0x1.dda8a8ae7ee48p-5, 0x1.47a6d4a3360b6p-60},
    {0x1.0ecf568000000p-1, -0x1.ccb7357ddb2bep-5, 0x1.223ee2adb1500p-61},
    {0x1.0e40658000000p-1, -0x1.bbcec47e8f41bp-5, 0x1.515860c7f43a0p-59},
    {0x1.0db20a8000000p-1, -0x1.aaef2bffb10fcp-5, 0x1.7056226b5afe7p-60},
    {0x1.0d24458000000p-1, -0x1.9a187ebf3de79p-5, 0x1.0cb625f5a3b01p-59},
    {0x1.0c97150000000p-1, -0x1.894aa1c9fb343p-5, -0x1.28be97675f792p-60},
    {0x1.0c0a788000000p-1, -0x1.7885986b577b9p-5, 0x1.d6507601dab88p-59},
    {0x1.0b7e6f0000000p-1, -0x1.67c9568d4bb4bp-5, 0x1.5fec1154444bep-59},
    {0x1.0af2f70000000p-1, -0x1.5715c0903ceebp-5, 0x1.f7fe2538dec2dp-59},
    {0x1.0a68108000000p-1, -0x1.466ae8a2de3e4p-5, -0x1.9c520bf7783a8p-60},
    {0x1.09ddba8000000p-1, -0x1.35c8c23213069p-5, -0x1.82b7cfb02a1c5p-59},
    {0x1.0953f38000000p-1, -0x1.252f3108d183ep-5, 0x1.557f794cdfe6bp-59},
    {0x1.08cabb0000000p-1, -0x1.149e379005a82p-5, 0x1.0dd21183030b0p-59},
    {0x1.0842108000000p-1, -0x1.0415d81e74444p-5, -0x1.805cf1d6a8b77p-59},
    {0x1.07b9f28000000p-1, -0x1.e72bebd13ce4cp-6, 0x1.cd9777f1f8729p-61},
    {0x1.0732608000000p-1, -0x1.c63d25e14aae8p-6, 0x1.30030e0c7b2e2p-60},
    {0x1.06ab5a0000000p-1, -0x1.a55f624c5c427p-6, -0x1.f306a56bda5b1p-60},
    {0x1.0624dd0000000p-1, -0x1.8492470c8caaep-6, -0x1.cda4f65160658p-65},
    {0x1.059eea0000000p-1, -0x1.63d615c690bd6p-6, 0x1.a0ed4d3ca1f1fp-60},
    {0x1.05197f8000000p-1, -0x1.432a92f980cc1p-6, 0x1.bedaf38fb0c3dp-60},
    {0x1.04949d0000000p-1, -0x1.228fc15ea2e0ap-6, -0x1.ce84befbe7d26p-61},
    {0x1.0410410000000p-1, -0x1.0205648935847p-6, -0x1.4f91d08032393p-61},
    {0x1.038c6b8000000p-1, -0x1.c3173c2c75f05p-7, -0x1.bf6208d3b14cap-61},
    {0x1.03091b8000000p-1, -0x1.8244a0f88a28ap-7, 0x1.c34e801e5cbf7p-62},
    {0x1.0286500000000p-1, -0x1.4192bb96832bfp-7, 0x1.c55162cf66d18p-61},
    {0x1.0204080000000p-1, -0x1.01014f588de6dp-7, -0x1.46662bec2797ap-62},
    {0x1.0182438000000p-1, -0x1.81213c0586b3ep-8, 0x1.39d685d275619p-62},
    {0x1.0101010000000p-1, -0x1.0080549588b35p-8, -0x1.d96638cf4e121p-62},
    {0x1.0080400000000p-1, -0x1.003fd55d5885ep-9, 0x1.8f993666949d8p-65},
    {0x1.0000000000000p-1, 0.0, 0.0},
};
// ln 2 and 1/ln 10 to 256 bits (truncated).
constexpr int kLn2Exponent = 0;
constexpr std::uint32_t kLn2Limbs[8] = {0xb17217f7, 0xd1cf79ab, 0xc9e3b398, 0x03f2f6af,
                                        0x40f34326, 0x7298b62d, 0x8a0d175b, 0x8baafa2b};
constexpr int kInverseLn10Exponent = -1;
constexpr std::uint32_t kInverseLn10Limbs[8] = {0xde5bd8a9, 0x37287195, 0x355baaaf, 0xad33dc32,
                                                0x3ee34602, 0x45c9a202, 0x3a3f2d44, 0xf78ea53c};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double FromBits(std::uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::uint64_t BitsOf(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// 2^e for -1022 <= e <= 1023, made from its bits.
double PowerOfTwo(int e) { return FromBits(static_cast<std::uint64_t>(e + 1023) << 52); }

// A NaN argument comes back quieted, with its sign and payload, as the C library returns it. Made
// from the bits, since arithmetic on a NaN may give any NaN on some processors.
double Quiet(double nan) { return FromBits(BitsOf(nan) | (1ULL << 51)); }
// The NaN of an invalid operation on x86-64 (0/0), sign bit set: what ln(-1) has always shown.
const double kInvalidNaN = FromBits(0xfff8000000000000ULL);
const double kPositiveNaN = FromBits(0x7ff8000000000000ULL);

// ---------------------------------------------------------------------------------------------
// The slow paths.

MultiPrecision Ln2() { return MultiPrecision::FromLimbs(false, kLn2Exponent, kLn2Limbs); }

// e^z for |z| < 1500, relative error below 2^-235: z = k ln 2 + r, then e^(r/2^12) by 19 terms
// of its series, squared 12 times (each squaring doubles the relative error: 2^-254 * 2^12 at
// most, with the roundings).
MultiPrecision ExpMultiPrecision(const MultiPrecision& z) {
  const MultiPrecision one = MultiPrecision::FromInteger(1);
  if (std::fabs(z.Approximate()) < 0x1p-20) {
    // Small arguments (the hard cases near 2^-53 among them) by the series itself, until its
    // terms fall below 2^-252: a few terms instead of the reduction's dozens of products.
    MultiPrecision term = z;
    MultiPrecision sum = one + z;
    for (std::uint32_t n = 2; !term.IsZero() && term.Exponent() > -252; ++n) {
      term = (term * z).DivideSmall(n);
      sum = sum + term;
    }
    return sum;
  }
  const double k = std::round(z.Approximate() * 1.4426950408889634);
  const auto count = static_cast<std::uint32_t>(std::fabs(k));
  const MultiPrecision multiple = Ln2().MultiplySmall(count);
  const MultiPrecision r = (k < 0 ? z + multiple : z - multiple).ScaleByPowerOfTwo(-12);
  MultiPrecision sum = one;
  for (std::uint32_t n = 19; n >= 1; --n) sum = one + (sum * r).DivideSmall(n);
  for (int i = 0; i < 12; ++i) sum = sum * sum;
  return sum.ScaleByPowerOfTwo(static_cast<int>(k));
}

// ln a for a finite a > 0, from an approximation y0 = high + low good to 2^-60: with
// t = a e^-y0 - 1 (about 2^-60), ln a = y0 + ln(1 + t) = y0 + t - t^2/2 + t^3/3, the next term
// below 2^-240. Absolute error below 2^-234 (that of e^-y0); near 1 relative, below 2^-250.
MultiPrecision LogMultiPrecision(double a, double high, double low) {
  const double near = a - 1;  // exact near 1 (Sterbenz)
  if (std::fabs(near) < 0x1p-20) {
    // ln(1 + t) = t - t^2/2 + t^3/3 - ..., until the terms fall below 2^-252 |t|: near 1, where
    // the hardest cases of ln lie, a few terms instead of an exponential.
    const MultiPrecision tt(near);
    MultiPrecision power = tt;
    MultiPrecision sum = tt;
    for (std::uint32_t n = 2; !power.IsZero() && power.Exponent() > tt.Exponent() - 252; ++n) {
      power = power * tt;
      const MultiPrecision term = power.DivideSmall(n);
      sum = n % 2 == 0 ? sum - term : sum + term;
    }
    return sum;
  }
  const MultiPrecision y0 = MultiPrecision(high) + MultiPrecision(low);
  const MultiPrecision t =
      MultiPrecision(a) * ExpMultiPrecision(-y0) - MultiPrecision::FromInteger(1);
  const MultiPrecision t2 = t * t;
  return y0 + (t - t2.DivideSmall(2) + (t2 * t).DivideSmall(3));
}

// ---------------------------------------------------------------------------------------------
// The exponential's fast path.

// (hi + lo) * 2^exponent, hi between about 0.997 and 2.01, |lo| <= ulp(hi)/2.
struct Scaled {
  double hi;
  double lo;
  int exponent;
};

// Error bound of ExpCore, absolute on hi + lo: the rounding of the polynomial's terms (2^-70.5),
// of Th * q (2^-71), its truncation after r^6 (2^-72) and the reduction (2^-76.5) give 2^-69.3
// relative at most, below 2^-68.3 absolutely for hi < 2.01.
constexpr double kExpBound = 0x1p-67;

// e^(zh + zl) for |zh| <= 746 and |zl| <= 2^-40 |zh|: zh + zl = k ln2/128 + r with |r| below
// ln2/256 (2^-8.5), e^z = 2^(k/128) e^r = 2^(k >> 7) T[k & 127] (1 + r + q).
Scaled ExpCore(double zh, double zl) {
  const double shifted = zh * k128OverLn2 + 0x1.8p52;
  const double kd = shifted - 0x1.8p52;
  const int k = static_cast<int>(kd);
  // kd * kLn2Over128High is exact (18 bits times 35); the difference with zh too (Sterbenz).
  const double rh0 = zh - kd * kLn2Over128High;
  // The rest of the reduction, error below 2^-76.5.
  const double u = (zl - kd * kLn2Over128Mid) - kd * kLn2Over128Low;
  const DoubleDouble r = TwoSum(rh0, u);
  const double rh = r.hi;
  const double rl = r.lo;
  // e^r - 1 - rh = q: Taylor's polynomial to r^6 in plain double, q about 2^-18.
  const double q =
      rh * rh *
          (0.5 + rh * (0x1.5555555555555p-3 +
                       rh * (0x1.5555555555555p-5 +
                             rh * (0x1.1111111111111p-7 + rh * 0x1.6c16c16c16c17p-10)))) +
      (rl + rl * rh);
  const DoubleDouble& t = kExp2Table[k & 127];
  // T (1 + rh + q) = Th + Th rh + (Th q + Tl (1 + rh + q)); Th rh exactly.
  const DoubleDouble p = TwoProduct(t.hi, rh);
  const DoubleDouble s = FastTwoSum(t.hi, p.hi);
  const double lo = s.lo + (p.lo + (t.lo + (t.hi * q + t.lo * rh)));
  const DoubleDouble sum = FastTwoSum(s.hi, lo);
  return {sum.hi, sum.lo, k >> 7};
}

// Rounds (hi + lo) * 2^exponent, known to within bound * 2^exponent, to the nearest double if
// that is certain. The value is positive; hi below 2.02.
bool FinishScaled(Scaled v, double bound, double& result) {
  if (v.exponent > 1024) {
    result = kInfinity;  // at least 0.99 * 2^1025
    return true;
  }
  if (v.exponent >= -1021) {
    double rounded = 0;
    if (!RoundsSurely(v.hi, v.lo, bound, rounded)) return false;
    // Exact, or past the largest double, which makes the correct infinity.
    result = v.exponent <= 1023 ? rounded * PowerOfTwo(v.exponent)
                                : rounded * PowerOfTwo(v.exponent - 1) * 2;
    return true;
  }
  // A subnormal result (or the smallest normal ones): rounded on the grid of 2^-1074. In units of
  // it the value is H + L, H = hi 2^s below 2^53.
  const int s = v.exponent + 1074;
  if (s < -60) {
    result = 0;  // below 2^-1133
    return true;
  }
  const double scale = s >= -1022 ? PowerOfTwo(s) : 0;
  const double h = v.hi * scale;
  const double l = v.lo * scale;
  const double b = bound * scale;
  // h to an integer n (adding 2^52 rounds it there, below 2^52; above it is one).
  const double n = h < 0x1p52 ? (h + 0x1p52) - 0x1p52 : h;
  // h - n is exact; its sum with l is not: below 2^52, |h - n| <= 1/2 and |l| <= ulp(h)/2 <= 1/4,
  // so |t| < 1 and t is off by 2^-54 at most (above, t = l exactly). That is more than b for h
  // below about 2^4 (ExpFast's bound) or 2^13 (ExpCore's), so the margin m takes it in: m is at
  // least b + 2^-54 after its own rounding while m < 1, and each test below needs m < 1/2. The
  // comparisons with +-0.5 and +-1.5 are monotone: what they tell of t +- m holds for the exact
  // h - n + l +- b.
  const double t = (h - n) + l;
  const double m = b + 0x1p-53;
  double step = 0;
  if (t - m > -0.5 && t + m < 0.5) {
    step = 0;
  } else if (t - m > 0.5 && t + m < 1.5) {
    step = 1;
  } else if (t + m < -0.5 && t - m > -1.5) {
    step = -1;
  } else {
    return false;
  }
  // n * 2^-1074 has the bits of the integer n, up to 2^53 (where it is a normal double).
  result = FromBits(static_cast<std::uint64_t>(n + step));
  return true;
}

// A subnormal result of ExpFast, 2^exponent (th + thp), rounded on its grid from the same value
// normalised; NaN where that is not certain. Out of line, so that ExpFast's usual path needs no
// stack frame.
[[gnu::noinline]] double ExpFastSubnormal(double th, double thp, int exponent, double bound) {
  const DoubleDouble v = FastTwoSum(th, thp);
  double result = 0;
  return FinishScaled({v.hi, v.lo, exponent}, bound, result) ? result : kPositiveNaN;
}

// The first, cheap try of e^x for -745.2 < x < 709.79, in plain double: x = k ln2/128 + r,
// e^x = 2^(k >> 7) Th (1 + tail) e^r, with e^r - 1 = p by Taylor's polynomial to r^6, value
// Th + Th (tail + p). Errors relative to Th: the reduction's rounding (2^-61.5 in r), p's
// roundings (2^-60.5), Th p (2^-61.5), the left-out tail p (2^-61.4) and the rounding of
// lo +- bound in the test (2^-61.4): 2^-58.8 together, bound 2^-58. About 3 % of the arguments
// fail the test and go on to ExpCore; subnormal results are rounded by ExpFastSubnormal.
// With a double-double argument x + xl (|xl| <= ulp(x)), one more rounding of r, and the
// argument's own error `error` (relative in the result), the bound grows to 1.44 * 2^-58 + error.
[[gnu::always_inline]] inline bool ExpFast(double x, double xl, double error, double& result) {
  const double kd = (x * k128OverLn2 + 0x1.8p52) - 0x1.8p52;
  const int k = static_cast<int>(kd);
  const double r = ((x - kd * kLn2Over128High) - kd * kLn2Over128Mid) + xl;
  const double r2 = r * r;
  const double p =
      kExp2Tail[k & 127] +
      (r +
       (r2 * (0.5 + r * 0x1.5555555555555p-3) +
        r2 * r2 * (0x1.5555555555555p-5 + r * (0x1.1111111111111p-7 + r * 0x1.6c16c16c16c17p-10))));
  const double th = kExp2Table[k & 127].hi;
  const int exponent = k >> 7;
  double rounded = 0;
  // A call for x^y always has an error (of ln), even where xl happens to be 0.
  const double bound = th * (error == 0 ? 0x1p-58 : 0x1.7p-58 + error);
  if (exponent < -1021) {
    result = ExpFastSubnormal(th, th * p, exponent, bound);
    return !std::isnan(result);
  }
  if (!RoundsSurely(th, th * p, bound, rounded)) return false;
  result =
      exponent <= 1023 ? rounded * PowerOfTwo(exponent) : rounded * PowerOfTwo(exponent - 1) * 2;
  return true;
}

// The rounding test for hi + lo + u, where hi + lo is exact (lo the rounding error of the sum
// that gave hi: at most half the distance from hi to its neighbour on lo's side) and u, far below
// that distance, is known within `error`. First RoundsSurely on hi and lo + u rounded (2^-53 of
// it, twice). That cannot tell on which side of a midpoint between doubles the value lies within
// about 2^-106 |hi| of it, and hi + lo itself may be one (1 + 2^-53 for e^x, the d - d^2/2 of
// ln(1 + d) for a d of a few bits); there the distance of lo from half the step to the neighbour
// is exact, and u against it decides.
bool RoundsSurelyBesideMidpoint(double hi, double lo, double u, double error, double& result) {
  const double sum = lo + u;
  if (RoundsSurely(hi, sum, error + 0x1p-52 * std::fabs(sum), result)) return true;
  const double next = std::nextafter(hi, lo > 0 ? kInfinity : -kInfinity);
  const double half = 0.5 * (next - hi);  // neighbours differ by one unit: exact
  // lo - half is exact where lo lies within a factor 2 of half (Sterbenz); elsewhere the value is
  // far from the midpoint and only a large error failed the first test.
  if (lo == 0 || std::fabs(lo) < 0.5 * std::fabs(half)) return false;
  const double beyond = (lo - half) + u;  // rounded: 2^-53 of it
  if (std::fabs(beyond) <= 2 * error) return false;
  result = (beyond > 0) == (half > 0) ? next : hi;
  return true;
}

// e^x for |x| < 2^-30 as 1 + x + x^2 (1/2 + x/6 + x^2/24), truncation below 2^-156: the sum
// 1 + x exact as a double-double, the rest u with a relative error of 2^-52. Near x = 2^-53,
// where e^x lies within 2^-105 of a midpoint (1 + 2^-53 is one), the general paths cannot
// decide; this one can.
bool ExpTiny(double x, double& result) {
  const DoubleDouble s = FastTwoSum(1, x);
  const double x2 = x * x;
  const double u = x2 * (0.5 + x * (0x1.5555555555555p-3 + x * 0x1.5555555555555p-5));
  return RoundsSurelyBesideMidpoint(s.hi, s.lo, u, 0x1p-51 * x2 + 0x1p-150, result);
}

double ExpSlow(double x) {
  TERMULO_NOTE_SLOW_PATH();
  return ExpMultiPrecision(MultiPrecision(x)).ToDouble();
}

// ---------------------------------------------------------------------------------------------
// The logarithm's fast path.

// ln a = hi + lo for a finite a > 0, |lo| <= ulp(hi)/2, with |ln a - (hi + lo)| <= error.
struct LogResult {
  double hi;
  double lo;
  double error;
};

// The reduction of both paths below: a = 2^E m for a finite a > 0, subnormals included, with
// m in [1, 2) and the table's row i of the centre c = 1 + i/256 nearest to m; from i = 106 on,
// E + 1 (the row holds log(c / 2)).
struct LogReduction {
  double exponent;
  double m;
  const LogEntry* entry;
};

[[gnu::always_inline]] inline LogReduction ReduceLog(double a) {
  std::uint64_t bits = BitsOf(a);
  int e = static_cast<int>(bits >> 52) - 1023;
  if (e == -1023) {
    // Subnormal: scaled into the normal range.
    bits = BitsOf(a * 0x1p52);
    e = static_cast<int>(bits >> 52) - 1023 - 52;
  }
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  const auto i = static_cast<int>((fraction + (1ULL << 43)) >> 44);
  if (i >= 106) ++e;
  return {static_cast<double>(e), FromBits(fraction | 0x3ff0000000000000ULL), &kLogTable[i]};
}

// a = 2^E m, m in [1, 2); c = 1 + i/256 the nearest of the table's centres, so that
// r = m / c - 1 is below 2^-9 (m / 2 and E + 1 from i = 106, near the square root of 2 on, so
// that ln a is not a difference of E ln 2 and ln m near 1). With the table's 1/c of 26 bits,
// r = m * (1/c) - 1 is an exact double-double, and
//   ln a = E ln2 + ln c + r - r^2/2 + r^3/3 - ... - r^8/8 + rl (1 - rh),
// truncation below 2^-84. The errors: r^3 (1/3 - ...) in plain double, 2^-51 |rh|^3 at most
// (with the neglected rl rh^2); E ln2 and its low part, 2^-94 |E|; the table's ln c and the
// last additions, 2^-100 |ln a|.
LogResult LogCore(double a) {
  const LogReduction reduced = ReduceLog(a);
  const LogEntry& entry = *reduced.entry;
  const double ed = reduced.exponent;
  // m * inverse is within 2^-8.9 of 1: its difference from 1 is exact (Sterbenz), and the
  // product's error is below the difference's last bit, so FastTwoSum applies.
  const DoubleDouble product = TwoProductShort(reduced.m, entry.inverse);
  const DoubleDouble r = FastTwoSum(product.hi - 1, product.lo);
  const double rh = r.hi;
  const double rl = r.lo;
  const DoubleDouble square = TwoSquare(rh);
  const double cube = square.hi * rh;
  const double tail =
      cube * (0x1.5555555555555p-2 +
              rh * (-0.25 + rh * (0.2 + rh * (-0x1.5555555555555p-3 +
                                              rh * (0x1.2492492492492p-3 + rh * -0.125)))));
  // E ln2High is exact (11 bits times 42); |E ln2| exceeds |ln c| where E is not 0, and
  // |E ln 2 + ln c| exceeds |rh| where it is not 0, and |rh| exceeds rh^2/2: the sums are
  // FastTwoSum's.
  const DoubleDouble s1 = FastTwoSum(ed * kLn2High, entry.logHigh);
  const DoubleDouble s2 = FastTwoSum(s1.hi, rh);
  const DoubleDouble s3 = FastTwoSum(s2.hi, -0.5 * square.hi);
  const double lo = (s1.lo + s2.lo + s3.lo) +
                    ((ed * kLn2Low + entry.logLow) + ((rl - rl * rh) - 0.5 * square.lo + tail));
  const double error =
      0x1p-51 * std::fabs(cube) + 0x1p-94 * std::fabs(ed) + 0x1p-100 * std::fabs(s3.hi);
  const DoubleDouble sum = FastTwoSum(s3.hi, lo);
  return {sum.hi, sum.lo, error};
}

// The first, cheap try of ln a = hi + lo (lo not normalised, below 2^-18) for a finite a > 0
// (ln 1 exactly 0, with the bound 0), with an error bound: the reduction of LogCore with r
// exact as rh + rl (unnormalised, |rl| <= 2^-53), then
//   ln a = E ln2 + ln c + rh + rl (1 - rh) + rh^2 (-1/2 + rh/3 - ... - rh^6/8)
// in plain double but for the two leading sums. The polynomial's value is below 2^-18.8 and has
// a relative error below 2^-51.4, the sums of the low parts six roundings of at most
// 2^-53 rh^2 each: 2^-50 rh^2 covers both twice. To it come E ln2 (2^-94 |E|) and the table
// and the last roundings (2^-99 of |ln c| and of the result), together below 2^-92.4 |ln a|:
// where E is not 0, |ln a| >= 0.69 |E| - 0.35 - 2^-9 >= 0.344 |E| (|ln c| <= 0.35); where it is
// and c is not 1, m lies on the side of c at least half as far from 1 (i = 1 and 255 the
// nearest), so that |ln c| < 2.1 |ln a|. Taken as 2^-91 |ln a|.
[[gnu::always_inline]] inline LogResult LogFast(double a) {
  const LogReduction reduced = ReduceLog(a);
  const LogEntry& entry = *reduced.entry;
  const double ed = reduced.exponent;
  const DoubleDouble product = TwoProductShort(reduced.m, entry.inverse);
  const double rh = product.hi - 1;
  const double rl = product.lo;
  const double r2 = rh * rh;
  // The inner polynomial 1/3 - rh/4 + ... - rh^5/8 in pairs (Estrin's scheme), a shorter chain of
  // dependent operations than Horner's; its roundings, a few 2^-53 of 1/3, count only times rh
  // (2^-9) in p's relative error, as before.
  const double inner =
      (0x1.5555555555555p-2 + rh * -0.25) +
      r2 * ((0.2 + rh * -0x1.5555555555555p-3) + r2 * (0x1.2492492492492p-3 + rh * -0.125));
  const double p = r2 * (-0.5 + rh * inner);
  const DoubleDouble s1 = FastTwoSum(ed * kLn2High, entry.logHigh);
  const DoubleDouble s2 = FastTwoSum(s1.hi, rh);
  const double lo = (s1.lo + s2.lo) + ((ed * kLn2Low + entry.logLow) + ((rl - rl * rh) + p));
  const double bound = 0x1p-50 * r2 + 0x1p-91 * std::fabs(s2.hi);
  return {s2.hi, lo, bound};
}

// ln(1 + d) for d = a - 1 (exact), 2^-53 <= |d| < 2^-30, where LogFast could not decide: as
// d - d^2/2 + d^3/3 - d^4/4 with d^2 = p + e and d - p/2 = s + t exactly, the value
// s + t + u with u = -e/2 + d p/3 - p^2/4. The error of u: d p/3 has three roundings (with that
// of p), 2^-51.4 |d|^3/3; p^2/4 2^-83 |d|^3; the two sums 2^-53 (0.34 |d|^3 + 2^-54 d^2) each;
// the terms left out, below 0.21 |d|^5 = 2^-62 |d|^3: together below 2^-52.2 |d|^3 + 2^-106 d^2,
// taken as 2^-50 |d p| + 2^-105 p. Where d has a few bits (1 - 2^-52, 1 + 6 2^-52), s + t is
// exactly a midpoint between two doubles and the value within |d|^3/3 of it.
bool LogNearOne(double d, double& result) {
  const DoubleDouble square = TwoSquare(d);
  const DoubleDouble s = FastTwoSum(d, -0.5 * square.hi);
  const double u = (d * square.hi / 3 - 0.25 * square.hi * square.hi) - 0.5 * square.lo;
  const double error = 0x1p-50 * std::fabs(d * square.hi) + 0x1p-105 * square.hi;
  return RoundsSurelyBesideMidpoint(s.hi, s.lo, u, error, result);
}

double LogSlow(double x, const LogResult& approximation) {
  TERMULO_NOTE_SLOW_PATH();
  return LogMultiPrecision(x, approximation.hi, approximation.lo).ToDouble();
}

double Log10Slow(double x, const LogResult& approximation) {
  TERMULO_NOTE_SLOW_PATH();
  const MultiPrecision inverseLn10 =
      MultiPrecision::FromLimbs(false, kInverseLn10Exponent, kInverseLn10Limbs);
  return (LogMultiPrecision(x, approximation.hi, approximation.lo) * inverseLn10).ToDouble();
}

// ---------------------------------------------------------------------------------------------
// sinh and cosh.

// sinh or cosh of a finite a >= 0 from the slow path's e^a and e^-a. Below 2^-26 the callers
// return before; the difference e^a - e^-a then loses at most 27 of the 256 bits.
double HyperbolicSlow(double a, bool sine, bool tangent) {
  TERMULO_NOTE_SLOW_PATH();
  const MultiPrecision up = ExpMultiPrecision(MultiPrecision(a));
  const MultiPrecision down = up.Reciprocal();
  if (tangent) return ((up - down) / (up + down)).ToDouble();
  return (sine ? up - down : up + down).ScaleByPowerOfTwo(-1).ToDouble();
}

// cosh a and sinh a as double-doubles, for 2^-27 <= a <= 26: a = k ln2/128 + r,
//   cosh a = cosh(kL) cosh r + sinh(kL) sinh r,  sinh a = sinh(kL) cosh r + cosh(kL) sinh r,
// with cosh(kL) and sinh(kL) from 2^(+-k/128) of the table (exact to 2^-104 of cosh(kL)), and
// cosh r - 1 and sinh r - rh in plain double. sinh(kL) and cosh(kL) sinh r have the same sign
// or cancel at most by half. Relative error below 2^-69 for both.
struct Hyperbolic {
  DoubleDouble cosh;
  DoubleDouble sinh;
};

constexpr double kHyperbolicBound = 0x1p-67;  // relative, with the margin

Hyperbolic HyperbolicCore(double a) {
  const double kd = (a * k128OverLn2 + 0x1.8p52) - 0x1.8p52;
  const int k = static_cast<int>(kd);
  const double rh0 = a - kd * kLn2Over128High;
  const double u = -(kd * kLn2Over128Mid) - kd * kLn2Over128Low;
  const DoubleDouble r = TwoSum(rh0, u);
  const double rh = r.hi;
  const double rl = r.lo;
  const int j = k & 127;
  const int exponent = k >> 7;
  // 2^(k/128) = 2^exponent T[j]; 2^(-k/128) = 2^(-exponent - 1) T[128 - j] (T[0] for j = 0).
  const DoubleDouble& up = kExp2Table[j];
  const DoubleDouble& down = kExp2Table[(128 - j) & 127];
  const double upScale = PowerOfTwo(exponent - 1);  // the halves of cosh and sinh
  const double downScale = PowerOfTwo(-exponent - (j != 0 ? 2 : 1));
  const DoubleDouble plus = {up.hi * upScale, up.lo * upScale};
  const DoubleDouble minus = {down.hi * downScale, down.lo * downScale};
  const DoubleDouble ch = AddSameSign(plus, minus);
  const DoubleDouble sh = Add(plus, DoubleDouble{-minus.hi, -minus.lo});
  const double r2 = rh * rh;
  // cosh r - 1 and sinh r - rh, with the terms of rl.
  const double c2 = r2 * (0.5 + r2 * (0x1.5555555555555p-5 + r2 * 0x1.6c16c16c16c17p-10)) + rh * rl;
  const double s3 =
      rh * r2 * (0x1.5555555555555p-3 + r2 * (0x1.1111111111111p-7 + r2 * 0x1.a01a01a01a01ap-13)) +
      rl * (1 + 0.5 * r2);
  Hyperbolic result;
  {
    const DoubleDouble p = TwoProduct(sh.hi, rh);
    const DoubleDouble s = FastTwoSum(ch.hi, p.hi);
    result.cosh =
        FastTwoSum(s.hi, s.lo + (p.lo + (ch.lo + sh.lo * rh + (ch.hi * c2 + sh.hi * s3))));
  }
  {
    const DoubleDouble p = TwoProduct(ch.hi, rh);
    const DoubleDouble s = TwoSum(sh.hi, p.hi);
    result.sinh =
        FastTwoSum(s.hi, s.lo + (p.lo + (sh.lo + ch.lo * rh + (sh.hi * c2 + ch.hi * s3))));
  }
  return result;
}

// The cheap try of cosh a or sinh a (`sine`) for 3 <= a <= 26: (e^a +- e^-a)/2 with e^a from
// the terms of ExpFast, 2^q Th (1 + P), and e^-a = 2^-q / (Th + Th P) in plain double, which is
// below 2^-8.6 of e^a: its relative error 2^-52 (the division, the rounding of Th + Th P and the
// error of e^a) adds 2^-51 of it to the bound; the larger lo, rounded twice more, makes the
// bound of ExpFast 2^-58.3, taken as 1.5 * 2^-58.
bool HyperbolicFast(double a, bool sine, double& result) {
  const double kd = (a * k128OverLn2 + 0x1.8p52) - 0x1.8p52;
  const int k = static_cast<int>(kd);
  const double r = (a - kd * kLn2Over128High) - kd * kLn2Over128Mid;
  const double r2 = r * r;
  const double p =
      kExp2Tail[k & 127] +
      (r +
       (r2 * (0.5 + r * 0x1.5555555555555p-3) +
        r2 * r2 * (0x1.5555555555555p-5 + r * (0x1.1111111111111p-7 + r * 0x1.6c16c16c16c17p-10))));
  const double th = kExp2Table[k & 127].hi;
  const int exponent = k >> 7;
  const double up = th * p;
  const double down = PowerOfTwo(-2 * exponent) / (th + up);
  const double lo = sine ? up - down : up + down;
  double rounded = 0;
  if (!RoundsSurely(th, lo, th * 0x1.8p-58 + down * 0x1p-51, rounded)) return false;
  result = rounded * PowerOfTwo(exponent - 1);
  return true;
}

// The cheap try of tanh a for 3 <= a <= 19.1: 1 - d with d = 2 / (e^2a + 1) below 2^-7.6, e^2a
// from the terms of ExpFast rounded to a double. d's relative error is below 2^-51.3 (ExpFast's
// 2^-58.8, the roundings of Th + Th P, of + 1 and of the division), 2^-58.9 absolutely, and the
// rounding of -d +- bound in the test adds 2^-60.7: d 2^-50 covers both with a margin of 2.5.
bool TanhFast(double a, double& result) {
  const double x = 2 * a;
  const double kd = (x * k128OverLn2 + 0x1.8p52) - 0x1.8p52;
  const int k = static_cast<int>(kd);
  const double r = (x - kd * kLn2Over128High) - kd * kLn2Over128Mid;
  const double r2 = r * r;
  const double p =
      kExp2Tail[k & 127] +
      (r +
       (r2 * (0.5 + r * 0x1.5555555555555p-3) +
        r2 * r2 * (0x1.5555555555555p-5 + r * (0x1.1111111111111p-7 + r * 0x1.6c16c16c16c17p-10))));
  const double th = kExp2Table[k & 127].hi;
  const double e2a = (th + th * p) * PowerOfTwo(k >> 7);
  const double d = 2 / (e2a + 1);
  return RoundsSurely(1, -d, d * 0x1p-50 + 0x1p-60, result);
}

// e^a / 2 for 26 < a <= 710.5, where e^-a is below 2^-75 of the result: cosh and sinh both.
bool HalfExp(double a, double& result) {
  // The cheap try leaves out e^-a, 2^-75 of the result, within its bound's margin.
  if (a < 709 && ExpFast(a, 0, 0, result)) {
    result *= 0.5;  // exact: the result is at least 2^37 and finite
    return true;
  }
  Scaled v = ExpCore(a, 0);
  --v.exponent;
  return FinishScaled(v, kExpBound + 0x1p-74, result);
}

// ---------------------------------------------------------------------------------------------
// x^y.

// 0 when y is not an integer, 1 when it is an odd one, 2 when an even one.
int IntegerKind(double y) {
  const std::uint64_t bits = BitsOf(y);
  const auto field = static_cast<int>((bits >> 52) & 0x7ff);
  if (field < 0x3ff) return 0;
  if (field > 0x3ff + 52) return 2;
  const int fractionBits = 0x3ff + 52 - field;
  if ((bits & ((1ULL << fractionBits) - 1)) != 0) return 0;
  return (bits >> fractionBits & 1) != 0 ? 1 : 2;
}

bool IsZeroInfinityOrNaN(std::uint64_t bits) { return 2 * bits - 1 >= 2 * BitsOf(kInfinity) - 1; }

bool IsSignaling(double x) {
  const std::uint64_t bits = BitsOf(x);
  return 2 * bits > 2 * BitsOf(kInfinity) && (bits & (1ULL << 51)) == 0;
}

// x + y where one of them is a NaN, as x86-64 adds: the first NaN operand, quieted.
double AddNaN(double x, double y) { return std::isnan(x) ? Quiet(x) : Quiet(y); }

// a^y exactly, rounded, where it is a rational number of a few bits: a = s^(2^k) 2^F with an
// odd integer s and y = n / 2^k, k <= 5. False where a^y is not such a number (then it is no
// double and no midpoint between two, and the slow path's rounding is right).
bool ExactPower(double a, double y, double& result) {
  int k = 0;
  double scaled = y;
  while (scaled != std::trunc(scaled)) {
    if (++k > 5) return false;
    scaled *= 2;
  }
  if (std::fabs(scaled) > 0x1p20) return false;
  const auto n = static_cast<std::int64_t>(scaled);
  int f = 0;
  const double mantissa = std::frexp(a, &f);  // a = mantissa 2^f
  auto odd = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  f -= 53;
  while ((odd & 1) == 0) {
    odd >>= 1;
    ++f;
  }
  std::uint64_t root = odd;
  for (int i = 0; i < k; ++i) {
    const auto s = static_cast<std::uint64_t>(std::llround(std::sqrt(static_cast<double>(root))));
    if (s * s != root) return false;
    root = s;
  }
  const std::int64_t exponentTimes = static_cast<std::int64_t>(f) * n;
  if (exponentTimes % (std::int64_t{1} << k) != 0) return false;
  const std::int64_t exponent = exponentTimes / (std::int64_t{1} << k);
  if (exponent > 4000 || exponent < -4000) return false;
  std::uint64_t power = 1;
  if (root != 1) {
    if (n < 0) return false;
    for (std::int64_t i = 0; i < n; ++i) {
      if (power > (1ULL << 62) / root) return false;
      power *= root;
    }
  }
  result = MultiPrecision::FromInteger(static_cast<std::int64_t>(power))
               .ScaleByPowerOfTwo(static_cast<int>(exponent))
               .ToDouble();
  return true;
}

double PowerSlow(double a, double y, const LogResult& log) {
  TERMULO_NOTE_SLOW_PATH();
  const MultiPrecision z = LogMultiPrecision(a, log.hi, log.lo) * MultiPrecision(y);
  // ln a is good to 2^-234 absolutely, so z to 2^-234 |y|.
  int yExponent = 0;
  std::frexp(y, &yExponent);
  const int accurate = 230 - (yExponent > 0 ? yExponent : 0);
  bool certain = false;
  double result = ExpMultiPrecision(z).ToDouble(accurate < 100 ? 100 : accurate, certain);
  if (!certain) ExactPower(a, y, result);
  return result;
}

}  // namespace

// The public functions exist twice on x86-64: here, and in ElementaryExpLogFma.cpp, which
// includes this file compiled for processors with fused multiply-add (an exact product in two
// instructions instead of Dekker's seventeen). The bits are the same: the products are exact
// either way and nothing is contracted. The functions at the end choose at run time.
namespace TERMULO_EXPLOG_VARIANT {

// e^x for the tiny arguments and where the cheap try could not decide. The rare paths stay out
// of the functions below, whose usual paths then need no stack frame.
[[gnu::noinline]] double ExpCarefully(double x) {
  double result = 0;
  if (std::fabs(x) < 0x1p-30) return ExpTiny(x, result) ? result : ExpSlow(x);
  if (FinishScaled(ExpCore(x, 0), kExpBound, result)) return result;
  return ExpSlow(x);
}

double Exp(double x) {
  if (std::isnan(x)) return Quiet(x);
  // ln of the largest double is 709.7827, and e^x below 2^-1075 (x < -745.1332) rounds to 0.
  if (x > 709.79) return kInfinity;
  if (x < -745.2) return 0;
  double result = 0;
  if (std::fabs(x) >= 0x1p-30 && ExpFast(x, 0, 0, result)) return result;
  return ExpCarefully(x);
}

// ln x for the special arguments and where the cheap try could not decide.
[[gnu::noinline]] double LogCarefully(double x) {
  if (std::isnan(x)) return Quiet(x);
  if (x == 0) return -kInfinity;
  if (x < 0) return kInvalidNaN;
  if (x == kInfinity) return x;
  double result = 0;
  if (std::fabs(x - 1) < 0x1p-30 && LogNearOne(x - 1, result)) return result;
  const LogResult log = LogCore(x);
  if (RoundsSurely(log.hi, log.lo, log.error, result)) return result;
  return LogSlow(x, log);
}

double Log(double x) {
  // The usual arguments, finite x > 0, by one comparison of the bits (ln 1 comes out as +0).
  if (BitsOf(x) - 1 < BitsOf(std::numeric_limits<double>::max())) {
    const LogResult fast = LogFast(x);
    double result = 0;
    if (RoundsSurely(fast.hi, fast.lo, fast.error, result)) return result;
  }
  return LogCarefully(x);
}

double Log10(double x) {
  if (std::isnan(x)) return Quiet(x);
  if (x == 0) return -kInfinity;
  if (x < 0) return kPositiveNaN;
  if (x == kInfinity) return x;
  if (x == 1) return 0;
  double result = 0;
  // LogFast first: the product adds 2^-102 of the result and the rounding of lo / ln 10,
  // 2^-53 |lo|.
  const LogResult fast = LogFast(x);
  const DoubleDouble first = Multiply(DoubleDouble{fast.hi, fast.lo}, kInverseLn10);
  const double firstBound =
      0.44 * fast.error + 0x1p-52 * std::fabs(fast.lo) + 0x1p-100 * std::fabs(first.hi);
  if (RoundsSurely(first.hi, first.lo, firstBound, result)) return result;
  const LogResult log = LogCore(x);
  // The product's own error is 2^-102 relative.
  const DoubleDouble value = Multiply(DoubleDouble{log.hi, log.lo}, kInverseLn10);
  const double bound = 0.44 * log.error + 0x1p-100 * std::fabs(value.hi);
  if (RoundsSurely(value.hi, value.lo, bound, result)) return result;
  return Log10Slow(x, log);
}

double Sinh(double x) {
  if (std::isnan(x)) return Quiet(x);
  const double a = std::fabs(x);
  // sinh x = x + x^3/6 + ... rounds to x below 2^-26 (and keeps the sign of 0).
  if (a < 0x1p-26) return x;
  // sinh a > the largest double from ln(2 * largest) = 710.4759 on.
  if (a > 710.5) return x > 0 ? kInfinity : -kInfinity;
  double result = 0;
  if (a > 26) {
    if (!HalfExp(a, result)) result = HyperbolicSlow(a, true, false);
  } else if (a < 3 || !HyperbolicFast(a, true, result)) {
    const DoubleDouble value = HyperbolicCore(a).sinh;
    if (!RoundsSurely(value.hi, value.lo, kHyperbolicBound * value.hi, result)) {
      result = HyperbolicSlow(a, true, false);
    }
  }
  return x < 0 ? -result : result;
}

double Cosh(double x) {
  if (std::isnan(x)) return Quiet(x);
  const double a = std::fabs(x);
  // cosh x = 1 + x^2/2 + ... rounds to 1 below 2^-27.
  if (a < 0x1p-27) return 1;
  if (a > 710.5) return kInfinity;
  double result = 0;
  if (a > 26) {
    if (!HalfExp(a, result)) result = HyperbolicSlow(a, false, false);
    return result;
  }
  if (a >= 3 && HyperbolicFast(a, false, result)) return result;
  const DoubleDouble value = HyperbolicCore(a).cosh;
  if (RoundsSurely(value.hi, value.lo, kHyperbolicBound * value.hi, result)) return result;
  return HyperbolicSlow(a, false, false);
}

double Tanh(double x) {
  if (std::isnan(x)) return Quiet(x);
  const double a = std::fabs(x);
  // tanh x = x - x^3/3 + ... rounds to x below 2^-27; 1 - tanh a = 2/(e^2a + 1) is below 2^-54
  // from 19.1 on, where tanh a rounds to 1.
  if (a < 0x1p-27) return x;
  if (a > 19.1) return x > 0 ? 1.0 : -1.0;
  double result = 0;
  if (a < 3 || !TanhFast(a, result)) {
    const Hyperbolic h = HyperbolicCore(a);
    const DoubleDouble value = Divide(h.sinh, h.cosh);
    if (!RoundsSurely(value.hi, value.lo, 2 * kHyperbolicBound * value.hi, result)) {
      result = HyperbolicSlow(a, true, true);
    }
  }
  return x < 0 ? -result : result;
}

// a^y for a finite a > 0, not 1, where the cheap tries could not decide.
[[gnu::noinline]] double PowerCarefully(double a, double y) {
  const LogResult log = LogCore(a);
  const double guess = y * log.hi;
  double result = 0;
  if (std::fabs(guess) > 746) {
    // e^746 overflows, e^-746 is below half the smallest subnormal.
    result = guess > 0 ? kInfinity : 0;
  } else if (std::fabs(guess) < 0x1p-60) {
    // e^z within 2^-59 of 1 rounds to 1.
    result = 1;
  } else {
    const DoubleDouble product = TwoProduct(y, log.hi);
    const DoubleDouble z = FastTwoSum(product.hi, product.lo + y * log.lo);
    // The error of z: y times that of ln a, and its own roundings.
    const double zError = std::fabs(y) * log.error + 0x1p-100 * std::fabs(z.hi);
    const double bound = kExpBound + 2.1 * zError;
    if (!FinishScaled(ExpCore(z.hi, z.lo), bound, result)) result = PowerSlow(a, y, log);
  }
  return result;
}

double Power(double x, double y) {
  const std::uint64_t ix = BitsOf(x);
  const std::uint64_t iy = BitsOf(y);
  // The special cases in the order of the C library, with its NaNs: x^0 and 1^y are 1, also for
  // a quiet NaN, but a signalling one comes back (quieted).
  if (IsZeroInfinityOrNaN(iy)) {
    if (2 * iy == 0) return IsSignaling(x) ? AddNaN(x, y) : 1.0;
    if (ix == BitsOf(1.0)) return IsSignaling(y) ? AddNaN(x, y) : 1.0;
    if (std::isnan(x) || std::isnan(y)) return AddNaN(x, y);
    if (2 * ix == 2 * BitsOf(1.0)) return 1.0;  // (-1)^+-inf
    return (std::fabs(x) < 1) == (y > 0) ? 0.0 : kInfinity;
  }
  if (IsZeroInfinityOrNaN(ix)) {
    // x^2 with the sign of x for an odd y (also for a NaN, whose sign bit flips), or its inverse.
    double square = std::isnan(x) ? Quiet(x) : x * x;
    if ((ix >> 63) != 0 && IntegerKind(y) == 1) square = -square;
    if (std::isnan(x)) return square;
    return y < 0 ? 1 / square : square;
  }
  bool negative = false;
  if (x < 0) {
    const int kind = IntegerKind(y);
    if (kind == 0) return kInvalidNaN;
    negative = kind == 1;
  }
  const double a = std::fabs(x);
  if (a == 1) return negative ? -1.0 : 1.0;
  {
    // The cheap tries of ln and exp: z = y ln a = zh + zl with the error y error(ln) and the
    // rounding of y lo (2^-52 |y lo|), relative in e^z.
    const LogResult fast = LogFast(a);
    const double guess = y * fast.hi;
    // z = y ln a = guess + y lo within 2^-44 |z|: the two roundings (2^-53 each; y lo is below
    // 2^-8 of z, since |lo| < 2^-18 and |ln a| > 2^-10 where c is not 1 or 2, and |lo| < 2^-10
    // |hi| where it is) and the error of ln (2^-50 rh^2 + 2^-91 |ln a|, below 2^-45 |ln a|).
    // Beyond these limits e^z surely overflows (from ln(2^1024 - 2^970) = 709.7827 on) or lies
    // below 2^-1075 (ln of it is -745.1332), which rounds to 0.
    const double zApprox = guess + y * fast.lo;
    if (zApprox > 709.79) return negative ? -kInfinity : kInfinity;
    if (zApprox < -745.2) return negative ? -0.0 : 0.0;
    // ExpFast takes every z within these limits (a little past 709.79 too, where the exponent
    // 1024 makes the infinity), subnormal results included.
    if (std::fabs(guess) > 0x1p-40) {
      const DoubleDouble product = TwoProduct(y, fast.hi);
      const double yLow = y * fast.lo;
      const double zError = std::fabs(y) * fast.error + 0x1p-52 * std::fabs(yLow);
      double result = 0;
      // y lo is up to 2^-8 of z: normalised, so that the reduction of ExpFast applies.
      const DoubleDouble z = FastTwoSum(product.hi, product.lo + yLow);
      if (ExpFast(z.hi, z.lo, 1.01 * zError, result)) {
        return negative ? -result : result;
      }
    }
  }
  const double result = PowerCarefully(a, y);
  return negative ? -result : result;
}

}  // namespace TERMULO_EXPLOG_VARIANT

#ifndef TERMULO_EXPLOG_FMA_VARIANT
#ifdef TERMULO_EXPLOG_DISPATCH
namespace fused {
double Exp(double x);
double Log(double x);
double Log10(double x);
double Sinh(double x);
double Cosh(double x);
double Tanh(double x);
double Power(double x, double y);
}  // namespace fused

const bool kProcessorHasFma = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") != 0;
}();
#define TERMULO_EXPLOG_CHOOSE(name, ...) \
  (kProcessorHasFma ? fused::name(__VA_ARGS__) : plain::name(__VA_ARGS__))
#else
#define TERMULO_EXPLOG_CHOOSE(name, ...) plain::name(__VA_ARGS__)
#endif

double Exp(double x) { return TERMULO_EXPLOG_CHOOSE(Exp, x); }
double Log(double x) { return TERMULO_EXPLOG_CHOOSE(Log, x); }
double Log10(double x) { return TERMULO_EXPLOG_CHOOSE(Log10, x); }
double Sinh(double x) { return TERMULO_EXPLOG_CHOOSE(Sinh, x); }
double Cosh(double x) { return TERMULO_EXPLOG_CHOOSE(Cosh, x); }
double Tanh(double x) { return TERMULO_EXPLOG_CHOOSE(Tanh, x); }
double Power(double x, double y) { return TERMULO_EXPLOG_CHOOSE(Power, x, y); }
#undef TERMULO_EXPLOG_CHOOSE
#endif

}  // namespace termulo::math
