// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// A correctly rounded power, x^y = e^(y ln x), from the basic operations of doubles.
//
// ln x is computed as a pair of doubles (hi + lo, about 75 good bits) from a table and
// a polynomial, multiplied by y exactly, and e^t taken from a second table and a
// polynomial. That gives x^y to about 2^-66; in nearly every case the result is then
// known to round to one double, and a test on the error bound says so. When it does
// not (about one call in several thousand), the whole calculation is repeated in
// double-double arithmetic to about 2^-96. A result that still sits on the edge of two
// doubles is then taken to be the exact midpoint it always is in practice (as for
// (2^27 - 1)^2 or (t^2)^1.5 with 18-bit t), and rounds to even.
//
// Every step is an IEEE addition, subtraction or multiplication of doubles, an exact
// conversion of a whole number, or a splitting of a double by its bits, in an order
// the compiler must keep (-ffp-contract=off, no fast-math); so every system computes
// the same bits.
#include "model/exact_pow.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

namespace hpd {

namespace {

// A number held as the unevaluated sum hi + lo of two doubles, |lo| <= ulp(hi) / 2
// once normalised.
struct DoubleDouble {
    double hi;
    double lo;
};

// One interval of the logarithm's table: the reduced argument z is multiplied by invc
// (at most 21 significant bits, so the products below are exact) and ln(1 / invc) is
// added back.
struct LogEntry {
    double invc;
    DoubleDouble logc;
};

// The tables and constants come from tools/exact_pow_tables.cpp, computed in
// quadruple precision.
constexpr LogEntry kLog[128] = {
    {0x1.69147p+0, {-0x1.602cfe4f09115p-2, 0x1.7ba819378782fp-56}},
    {0x1.6719fp+0, {-0x1.5a8ca41bedee8p-2, 0x1.99b554622d37cp-56}},
    {0x1.6525p+0, {-0x1.54f447b7bdde1p-2, 0x1.aa9866693afffp-56}},
    {0x1.63357p+0, {-0x1.4f638b9ba96c4p-2, -0x1.0e7fd8ffad619p-57}},
    {0x1.614b3p+0, {-0x1.49da6c5bcc156p-2, -0x1.132aa946730bcp-56}},
    {0x1.5f664p+0, {-0x1.4459148539e94p-2, -0x1.a9d26d1b38cd9p-57}},
    {0x1.5d868p+0, {-0x1.3edf513c1674cp-2, -0x1.83dd6f7e5d66bp-56}},
    {0x1.5babdp+0, {-0x1.396cedf9bbe72p-2, -0x1.b1edcb6f5a576p-58}},
    {0x1.59d62p+0, {-0x1.3401e3eaecb92p-2, 0x1.e6aaa4dce4fd4p-57}},
    {0x1.58056p+0, {-0x1.2e9e2b8e12286p-2, 0x1.e7dae5d9d17bep-58}},
    {0x1.56398p+0, {-0x1.2941bcb186a2ap-2, 0x1.85577f1aa291dp-57}},
    {0x1.54726p+0, {-0x1.23ec5e51eba1cp-2, 0x1.91204fff34c6p-58}},
    {0x1.52affp+0, {-0x1.1e9e0618897dcp-2, -0x1.88aac71032c5cp-59}},
    {0x1.50f23p+0, {-0x1.1956d999bc2b5p-2, -0x1.5b9e77345e415p-56}},
    {0x1.4f38fp+0, {-0x1.14166c13674bap-2, -0x1.e75f47a5cea0ap-56}},
    {0x1.4d844p+0, {-0x1.0edd128b77f48p-2, -0x1.36afdcb1517aep-56}},
    {0x1.4bd3fp+0, {-0x1.09aa5dce6c67cp-2, -0x1.81e2f6f695de5p-56}},
    {0x1.4a28p+0, {-0x1.047e70cde81b8p-2, 0x1.07640deb4c766p-56}},
    {0x1.48805p+0, {-0x1.feb215fea071dp-3, -0x1.d8daf92cdcde6p-57}},
    {0x1.46dcep+0, {-0x1.f4749cb4df085p-3, 0x1.93eef6ac2639dp-57}},
    {0x1.453dap+0, {-0x1.ea4455704aa7p-3, -0x1.2cc8e149bf2b8p-57}},
    {0x1.43a27p+0, {-0x1.e020b92235943p-3, 0x1.40b702dadf5f5p-57}},
    {0x1.420b5p+0, {-0x1.d60a08b90342cp-3, 0x1.c844979b4e3b8p-66}},
    {0x1.40783p+0, {-0x1.cc001f5db3af3p-3, 0x1.d84c2d281702ep-58}},
    {0x1.3ee8fp+0, {-0x1.c2026ff17f6e9p-3, 0x1.3bf923a6bb324p-59}},
    {0x1.3d5dap+0, {-0x1.b8119f8b81c16p-3, 0x1.96dee7c1aaf07p-58}},
    {0x1.3bd61p+0, {-0x1.ae2cb6b672adcp-3, -0x1.6b61c03e9905ap-57}},
    {0x1.3a524p+0, {-0x1.a453f12e6a8f4p-3, -0x1.df00ce7029a5p-58}},
    {0x1.38d23p+0, {-0x1.9a878b1eba8ebp-3, -0x1.b485e7a86752bp-57}},
    {0x1.3755cp+0, {-0x1.90c6ee9fcbb7p-3, -0x1.054d61e960466p-57}},
    {0x1.35dcep+0, {-0x1.8711ebf50e37cp-3, -0x1.ac6b68262ca9ep-58}},
    {0x1.3467ap+0, {-0x1.7d69264af562ap-3, 0x1.6ae24b2283d0dp-57}},
    {0x1.32f5dp+0, {-0x1.73cb9834fd111p-3, 0x1.921964e1f80b7p-57}},
    {0x1.31877p+0, {-0x1.6a39786bbce18p-3, 0x1.54204225c4de9p-58}},
    {0x1.301c8p+0, {-0x1.60b2fe0b09332p-3, 0x1.5b3553e069b7bp-58}},
    {0x1.2eb4fp+0, {-0x1.5737f450186b1p-3, -0x1.0f9f38e2bb763p-57}},
    {0x1.2d50ap+0, {-0x1.4dc7b817bc1c7p-3, -0x1.6d82b87518f61p-57}},
    {0x1.2befap+0, {-0x1.4462ea5c9aaacp-3, 0x1.b0b99758bbde3p-57}},
    {0x1.2a91dp+0, {-0x1.3b08e5357ea1fp-3, -0x1.ee9fe415188aep-57}},
    {0x1.29372p+0, {-0x1.31b96d53a496dp-3, 0x1.e288f53bb43b5p-57}},
    {0x1.27dfap+0, {-0x1.287523411a94cp-3, -0x1.9c57fffaf628ep-57}},
    {0x1.268b3p+0, {-0x1.1f3b5c1f251c2p-3, -0x1.7e2977f70088p-61}},
    {0x1.2539dp+0, {-0x1.160c48e4b1bc4p-3, -0x1.239acd26423b9p-58}},
    {0x1.23eb8p+0, {-0x1.0ce81adccba49p-3, 0x1.68ab4302a9d0bp-57}},
    {0x1.22a01p+0, {-0x1.03cdb1651eb25p-3, 0x1.0621ca38a41e8p-57}},
    {0x1.2157ap+0, {-0x1.f57c38d8feceap-4, -0x1.b9d1684501d3fp-60}},
    {0x1.2012p+0, {-0x1.e3706ee3047fbp-4, -0x1.09cb978023844p-58}},
    {0x1.1ecf4p+0, {-0x1.d179428218db2p-4, -0x1.9d48f9f667548p-59}},
    {0x1.1d8f5p+0, {-0x1.bf962ae9fb95bp-4, 0x1.67e69decac31ep-58}},
    {0x1.1c523p+0, {-0x1.adc78265aea86p-4, -0x1.6fb1ee5d321f4p-59}},
    {0x1.1b17cp+0, {-0x1.9c0bd4d4d1406p-4, -0x1.f8ef2518c8003p-59}},
    {0x1.19e01p+0, {-0x1.8a6460291db15p-4, 0x1.7d45ca21dc3ecp-58}},
    {0x1.18ab1p+0, {-0x1.78d093e3d69aap-4, -0x1.2da64fe34ca22p-58}},
    {0x1.1778ap+0, {-0x1.674ef19365971p-4, -0x1.94b9fb856049ep-60}},
    {0x1.1648dp+0, {-0x1.55e0b5d0df8adp-4, 0x1.c6806feb94243p-58}},
    {0x1.151bap+0, {-0x1.4486353dbd191p-4, 0x1.c7299a85d6d0dp-59}},
    {0x1.13f0fp+0, {-0x1.333dea0182924p-4, -0x1.2ab432ff4c0d5p-58}},
    {0x1.12c8cp+0, {-0x1.220823c783cfcp-4, 0x1.ca5e783f1449ep-58}},
    {0x1.11a3p+0, {-0x1.10e4433cae711p-4, 0x1.a4a5a8d197786p-58}},
    {0x1.107fcp+0, {-0x1.ffa70d1ab83fdp-5, 0x1.cd03f64230899p-59}},
    {0x1.0f5eep+0, {-0x1.dda8b7c67ee35p-5, -0x1.4e6cad449a15cp-59}},
    {0x1.0e406p+0, {-0x1.bbce1dc68da7fp-5, -0x1.e31b3f051399fp-60}},
    {0x1.0d244p+0, {-0x1.9a17d7573c438p-5, 0x1.73dd1d7879a99p-59}},
    {0x1.0c0a8p+0, {-0x1.78867da35432ap-5, -0x1.e9e7becb2746p-59}},
    {0x1.0af2fp+0, {-0x1.5714e9c03a019p-5, 0x1.7254e9d263d25p-59}},
    {0x1.09ddcp+0, {-0x1.35c96baa11387p-5, 0x1.36a1757854452p-63}},
    {0x1.08cacp+0, {-0x1.149ed24004529p-5, 0x1.4f28e7d894a06p-61}},
    {0x1.07b9fp+0, {-0x1.e72b50813c181p-6, 0x1.15447395b308ap-61}},
    {0x1.06ab6p+0, {-0x1.a560d88c57abdp-6, -0x1.feabe087bbde7p-62}},
    {0x1.059efp+0, {-0x1.63d78d868c789p-6, -0x1.eb3b0582f5539p-60}},
    {0x1.0494ap+0, {-0x1.22907dfea19d6p-6, 0x1.cc21f4e355fb5p-61}},
    {0x1.038c7p+0, {-0x1.c319744c70f25p-7, -0x1.8419ec9e807afp-61}},
    {0x1.02865p+0, {-0x1.4192bb96832bfp-7, 0x1.c55162cf66d18p-61}},
    {0x1.01824p+0, {-0x1.811dc14581034p-8, -0x1.a7aa9f5298192p-65}},
    {0x1p+0, {0x0p+0, 0x0p+0}},
    {0x1p+0, {0x0p+0, 0x0p+0}},
    {0x1.fa11dp-1, {0x1.7dc319f812808p-7, -0x1.18841ef9d3c5fp-62}},
    {0x1.f6311p-1, {0x1.3ce99a346b391p-6, 0x1.bc6ea1356f8e1p-60}},
    {0x1.f25f6p-1, {0x1.b9fc8e7af9b2ap-6, -0x1.0769577978678p-64}},
    {0x1.ee9c8p-1, {0x1.1b0d90923d99p-5, -0x1.e9ae9df101997p-60}},
    {0x1.eae8p-1, {0x1.58a63afc8f4d5p-5, -0x1.cdab1808380c7p-59}},
    {0x1.e741bp-1, {0x1.95c7d1ec8ecbcp-5, -0x1.0aa4ddf4ee90cp-59}},
    {0x1.e3a91p-1, {0x1.d27739adb1b92p-5, 0x1.483dc77b70256p-59}},
    {0x1.e01ep-1, {0x1.075993598e4f1p-4, 0x1.80dcfdde71063p-59}},
    {0x1.dca02p-1, {0x1.253f4ff0a14cbp-4, 0x1.e3eb6b06b05acp-58}},
    {0x1.d92f2p-1, {0x1.42eddeea647a5p-4, -0x1.111347cfdbf75p-58}},
    {0x1.d5cadp-1, {0x1.6065451375a33p-4, -0x1.71e3403ad0bebp-59}},
    {0x1.d272dp-1, {0x1.7da73457b17c8p-4, -0x1.6f17e92a862bp-58}},
    {0x1.cf26ep-1, {0x1.9ab45762038c1p-4, 0x1.6fde3d5fa4c62p-58}},
    {0x1.cbe6ep-1, {0x1.b78c47bb0f46ep-4, -0x1.df33c1098cc9p-58}},
    {0x1.c8b26p-1, {0x1.d4317066cb872p-4, -0x1.0d8df0db7f6b9p-59}},
    {0x1.c5895p-1, {0x1.f0a2f18116406p-4, -0x1.fa12e90792222p-58}},
    {0x1.c26b5p-1, {0x1.0671616ca5a76p-3, 0x1.d0d17498eca4fp-58}},
    {0x1.bf584p-1, {0x1.14785346742c5p-3, 0x1.a287ea38fd595p-57}},
    {0x1.bc4fdp-1, {0x1.22670ed0a5e23p-3, 0x1.ab42a6a31a191p-60}},
    {0x1.b951ep-1, {0x1.303d7e0e4806fp-3, 0x1.f4a83228ab024p-58}},
    {0x1.b65e3p-1, {0x1.3dfc22cecc66ep-3, -0x1.2b3c04d57fdffp-58}},
    {0x1.b3748p-1, {0x1.4ba38539a57c9p-3, 0x1.68a5f921a8633p-57}},
    {0x1.b094bp-1, {0x1.59339c598215fp-3, 0x1.8d1b185a59b36p-57}},
    {0x1.adbe8p-1, {0x1.66acfa272b2f5p-3, -0x1.0871ff8a9824dp-58}},
    {0x1.aaf1dp-1, {0x1.740f9d940387p-3, -0x1.325c7d127abc9p-58}},
    {0x1.a82e6p-1, {0x1.815c229435a43p-3, 0x1.6883974419ebcp-59}},
    {0x1.a5741p-1, {0x1.8e92902886d46p-3, -0x1.169d814e56763p-57}},
    {0x1.a2c2bp-1, {0x1.9bb33e27e00cap-3, -0x1.a389b9cc75daap-59}},
    {0x1.a01ap-1, {0x1.a8bed7c882f59p-3, -0x1.e8c223c36d496p-58}},
    {0x1.9d79fp-1, {0x1.b5b52128fb5d9p-3, -0x1.75e0cdedb93e7p-63}},
    {0x1.9ae25p-1, {0x1.c2967e98c18eep-3, 0x1.98416be381146p-58}},
    {0x1.9852fp-1, {0x1.cf6359209c5eep-3, 0x1.639a216c061e3p-57}},
    {0x1.95cbbp-1, {0x1.dc1bcdcabec8bp-3, 0x1.c34c632d8b75fp-57}},
    {0x1.934c6p-1, {0x1.e8c04daaa60c8p-3, 0x1.49ab2cf492927p-58}},
    {0x1.90d4fp-1, {0x1.f550ab24b7b58p-3, 0x1.717eb56eb1643p-59}},
    {0x1.8e652p-1, {0x1.00e6d81ad5329p-2, -0x1.968a5367382b8p-58}},
    {0x1.8bfcfp-1, {0x1.071b715cd5c6p-2, -0x1.af46495d7f3aep-58}},
    {0x1.899c1p-1, {0x1.0d46b3d9ab75p-2, 0x1.a1f63b293b43ap-56}},
    {0x1.87428p-1, {0x1.136865293a9a2p-2, 0x1.7b5f3ae440c63p-56}},
    {0x1.84f01p-1, {0x1.1980c8bd4243cp-2, 0x1.bd37b3185757cp-56}},
    {0x1.82a4ap-1, {0x1.1f8ffa248a2f3p-2, -0x1.49fdf99b6f5b1p-56}},
    {0x1.80602p-1, {0x1.2595ebcdf79c1p-2, 0x1.df82a2faa28aep-59}},
    {0x1.7e225p-1, {0x1.2b93114b89e98p-2, -0x1.a578cd7e196bfp-58}},
    {0x1.7beb4p-1, {0x1.31870a1544431p-2, 0x1.eac43989be05ap-56}},
    {0x1.79baap-1, {0x1.3772786bfdaf5p-2, 0x1.25cd53567ab8cp-58}},
    {0x1.77908p-1, {0x1.3d54fd5c1f722p-2, -0x1.e326386a1c849p-56}},
    {0x1.756cbp-1, {0x1.432ee8004e8f5p-2, 0x1.f666a9a1b5373p-56}},
    {0x1.734f1p-1, {0x1.49005de400a9ep-2, -0x1.6007040b02f7p-57}},
    {0x1.71378p-1, {0x1.4ec986260053cp-2, -0x1.4284c441a92c5p-56}},
    {0x1.6f26p-1, {0x1.548a303add283p-2, -0x1.819c4d385db31p-57}},
    {0x1.6d1a6p-1, {0x1.5a42b1cf4d03dp-2, -0x1.0ebb1dcee79cdp-56}},
    {0x1.6b149p-1, {0x1.5ff308ea793dbp-2, -0x1.7c60de1bc6f0bp-57}},
};

constexpr DoubleDouble kExp2[128] = {
    {0x1p+0, 0x0p+0},
    {0x1.0163da9fb3335p+0, 0x1.b61299ab8cdb7p-54},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.04315e86e7f85p+0, -0x1.0a31c1977c96ep-54},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0706b29ddf6dep+0, -0x1.c91dfe2b13c27p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.09e3ecac6f383p+0, 0x1.1487818316136p-54},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0cc922b7247f7p+0, 0x1.01edc16e24f71p-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b52p-59},
    {0x1.0fb66affed31bp+0, -0x1.b9bedc44ebd7bp-57},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.12abdc06c31ccp+0, -0x1.1b514b36ca5c7p-58},
    {0x1.1429aaea92dep+0, -0x1.32fbf9af1369ep-54},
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
    {0x1.2b87fd0dad99p+0, -0x1.10adcd6381aa4p-59},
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
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80dp-59},
    {0x1.46a41ed1d0057p+0, 0x1.c944bd1648a76p-54},
    {0x1.486a2b5c13cdp+0, 0x1.3c1a3b69062fp-56},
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
    {0x1.6434634ccc32p+0, -0x1.c483c759d8933p-55},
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
    {0x1.97d829fde4e5p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9a0f170ca07bap+0, -0x1.173bd91cee632p-54},
    {0x1.9c49182a3f09p+0, 0x1.c7c46b071f2bep-56},
    {0x1.9e86319e32323p+0, 0x1.824ca78e64c6ep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a309bec4a2d33p+0, 0x1.6305c7ddc36abp-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a799e1330b358p+0, 0x1.bcb7ecac563c7p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ac36bbfd3f37ap+0, -0x1.f9234cae76cdp-55},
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
    {0x1.dd321f301b46p+0, 0x1.2da5778f018c3p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e264614f5a129p+0, -0x1.7b627817a1496p-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.e7a51fbc74c83p+0, 0x1.2d522ca0c8de2p-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.ecf482d8e67f1p+0, -0x1.c93f3b411ad8cp-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6bp-54},
    {0x1.f252b376bba97p+0, 0x1.3a1a5bf0d8e43p-54},
    {0x1.f50765b6e454p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.f7bfdad9cbe14p+0, -0x1.dbb12d006350ap-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
    {0x1.fd3c22b8f71f1p+0, 0x1.2eb74966579e7p-57},
};

constexpr double kLn2A = 0x1.62e42fefa38p-1;
constexpr double kLn2B = 0x1.ef35793c768p-45;
constexpr double kLn2C = -0x1.9ff034p-90;
constexpr double kLn2Low = 0x1.ef35793c7673p-45;
constexpr double kStepA = 0x1.62e42fefcp-8;
constexpr double kStepB = -0x1.c610ca86cp-44;
constexpr double kStepC = -0x1.c4c67fc0dp-83;
constexpr double kStepLow = -0x1.c610ca86c3899p-44;
constexpr double kInvStep = 0x1.71547652b82fep+7;

// (-1)^(i+1) / i for i = 1..17
constexpr DoubleDouble kLog1pTerms[] = {
    {0x1p+0, 0x0p+0},
    {-0x1p-1, 0x0p+0},
    {0x1.5555555555555p-2, 0x1.5555555555555p-56},
    {-0x1p-2, 0x0p+0},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.2492492492492p-3, 0x1.2492492492492p-57},
    {-0x1p-3, 0x0p+0},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.999999999999ap-4, 0x1.999999999999ap-58},
    {0x1.745d1745d1746p-4, -0x1.745d1745d1746p-59},
    {-0x1.5555555555555p-4, -0x1.5555555555555p-58},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.2492492492492p-4, -0x1.2492492492492p-58},
    {0x1.1111111111111p-4, 0x1.1111111111111p-60},
    {-0x1p-4, 0x0p+0},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
};

// 1 / i! for i = 0..12
constexpr DoubleDouble kExpTerms[] = {
    {0x1p+0, 0x0p+0},
    {0x1p+0, 0x0p+0},
    {0x1p-1, 0x0p+0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6cp-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double AsDouble(std::uint64_t bits) noexcept
{
    return std::bit_cast<double>(bits);
}

std::uint64_t AsBits(double value) noexcept
{
    return std::bit_cast<std::uint64_t>(value);
}

// 2^n for -1022 <= n <= 1023.
double TwoTo(std::int64_t n) noexcept
{
    return AsDouble(static_cast<std::uint64_t>(1023 + n) << 52);
}

// s + e = a + b exactly.
DoubleDouble TwoSum(double a, double b) noexcept
{
    const double s = a + b;
    const double bPart = s - a;
    const double aPart = s - bPart;
    return {s, (a - aPart) + (b - bPart)};
}

// s + e = a + b exactly, when a == 0 or |a| >= |b|.
DoubleDouble FastTwoSum(double a, double b) noexcept
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a = hi + lo with each half at most 26 significant bits (Veltkamp), for |a| < 2^995.
DoubleDouble Split(double a) noexcept
{
    constexpr double kSplitter = 0x1p27 + 1.0;
    const double c = kSplitter * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// p + e = a * b exactly (Dekker), without a fused multiply-add.
DoubleDouble TwoProduct(double a, double b) noexcept
{
    const double p = a * b;
    const DoubleDouble as = Split(a);
    const DoubleDouble bs = Split(b);
    const double e = (((as.hi * bs.hi - p) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
}

DoubleDouble Add(DoubleDouble a, DoubleDouble b) noexcept
{
    DoubleDouble s = TwoSum(a.hi, b.hi);
    const DoubleDouble t = TwoSum(a.lo, b.lo);
    s = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(s.hi, s.lo + t.lo);
}

DoubleDouble Mul(DoubleDouble a, DoubleDouble b) noexcept
{
    const DoubleDouble p = TwoProduct(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// x = 2^k z with z in [0x1.6ap-1, 0x1.6ap0), and r = z invc - 1 exactly, which lies
// within 2^-7 of 0.
struct LogArgument {
    double k;
    const LogEntry* entry;
    DoubleDouble r;
};

// ix: the bits of a positive finite x, or of a subnormal x scaled by 2^52 with 52
// taken off its exponent field.
LogArgument Reduce(std::uint64_t ix) noexcept
{
    constexpr std::uint64_t kOffset = 0x3fe6a00000000000; // 0x1.6ap-1
    const std::uint64_t tmp = ix - kOffset;
    const auto index = static_cast<std::size_t>((tmp >> 45) & 127);
    const std::int64_t k = static_cast<std::int64_t>(tmp) >> 52;
    const double z = AsDouble(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    const LogEntry& entry = kLog[index];
    // z's top 21 bits times invc (21 bits) and its low 32 bits times invc are exact,
    // and the first product is within a factor 2 of 1, so r is exact as a pair.
    const double zHigh = AsDouble(AsBits(z) & ~std::uint64_t{0xffffffff});
    const double a = zHigh * entry.invc - 1.0;
    const double b = (z - zHigh) * entry.invc;
    return {static_cast<double>(k), &entry, TwoSum(a, b)};
}

// ln x = k ln 2 + ln(1 / invc) + ln(1 + r) as hi + lo, not normalised. The error is below
// 2^-49 |r|^3 + 2^-92 |ln x|: the cubic and higher terms are summed in plain doubles,
// everything before them exactly.
DoubleDouble FastLog(const LogArgument& arg) noexcept
{
    const double rh = arg.r.hi;
    // Each sum below adds a smaller term to a larger one (or to 0): k ln 2 is 0 or
    // above 0.69 while |ln(1 / invc)| < 0.35, a nonzero ln(1 / invc) exceeds |r| (2^-8
    // or so) by the width of an interval, and r^2 / 2 is far below either.
    const DoubleDouble s1 = FastTwoSum(arg.k * kLn2A, arg.entry->logc.hi);
    const DoubleDouble s2 = FastTwoSum(s1.hi, rh);
    // -r^2 / 2 from the halves of r, whose products are exact.
    const DoubleDouble halves = Split(rh);
    const double squareHi = -0.5 * (halves.hi * halves.hi);
    const double squareLo = -(halves.hi * halves.lo + 0.5 * (halves.lo * halves.lo));
    const DoubleDouble s3 = FastTwoSum(s2.hi, squareHi);
    // r^3 (1/3 - r/4 + r^2/5 - ... - r^7/10); the rest is below 2^-80 |r|.
    const double r2 = rh * rh;
    const double r4 = r2 * r2;
    const double p34 = 1.0 / 3 - 0.25 * rh;
    const double p56 = 0.2 - (1.0 / 6) * rh;
    const double p78 = 1.0 / 7 - 0.125 * rh;
    const double p910 = 1.0 / 9 - 0.1 * rh;
    const double tail = (rh * r2) * ((p34 + r2 * p56) + r4 * (p78 + r2 * p910));
    // The small terms pairwise, and the polynomial, which comes last, at the end. The
    // pair is left as it is, |lo| < 2^-15 |hi|: the caller multiplies hi by y exactly
    // while the polynomial is still being summed.
    const double early = ((s1.lo + s2.lo) + (s3.lo + squareLo))
        + ((arg.k * kLn2Low + arg.entry->logc.lo) + arg.r.lo * (1.0 - rh));
    return {s3.hi, early + tail};
}

// ln x to about 2^-100 relative, in double-double throughout.
DoubleDouble AccurateLog(const LogArgument& arg) noexcept
{
    constexpr int kTerms = static_cast<int>(std::size(kLog1pTerms));
    DoubleDouble sum = kLog1pTerms[kTerms - 1];
    for (int i = kTerms - 2; i >= 0; --i)
        sum = Add(Mul(sum, arg.r), kLog1pTerms[i]);
    const DoubleDouble log1p = Mul(sum, arg.r);
    // k times the first two parts of ln 2 is exact.
    const DoubleDouble kLn2 = Add(TwoSum(arg.k * kLn2A, arg.k * kLn2B), {arg.k * kLn2C, 0.0});
    return Add(Add(kLn2, arg.entry->logc), log1p);
}

// e^t = (hi + lo) 2^scale with hi + lo in [0.99, 2.01].
struct Scaled {
    DoubleDouble value;
    std::int64_t scale;
};

// t = (k + r 128 / ln 2) ln 2 / 128 with k whole and |r| <= ln 2 / 256 + a little.
struct ExpArgument {
    std::int64_t k;
    double a; // t.hi - k (ln 2 / 128)'s first part, exactly
};

ExpArgument ReduceExp(double t) noexcept
{
    constexpr double kShift = 0x1.8p52; // adding it rounds to a whole number
    const double kd = (t * kInvStep + kShift) - kShift;
    // k has at most 18 bits and the first part of the step 35, so the product is
    // exact, and it lies within a factor 2 of t: the difference is exact too.
    return {static_cast<std::int64_t>(kd), t - kd * kStepA};
}

// e^(th + tl) to about 2^-68 relative, as a pair that is not normalised.
Scaled FastExp(double th, double tl) noexcept
{
    const ExpArgument reduced = ReduceExp(th);
    const auto kd = static_cast<double>(reduced.k);
    const DoubleDouble r = TwoSum(reduced.a, tl - kd * kStepLow);
    const double rh = r.hi;
    // e^r - 1 = rh + q; the terms from r^7 on are below 2^-72.
    const double r2 = rh * rh;
    const double p23 = 0.5 + rh * (1.0 / 6);
    const double p45 = 1.0 / 24 + rh * (1.0 / 120);
    const double q = r.lo * (1.0 + rh) + r2 * (p23 + r2 * (p45 + r2 * (1.0 / 720)));
    const DoubleDouble& t = kExp2[static_cast<std::size_t>(reduced.k & 127)];
    // t (1 + rh + q), with t.hi rh exact, and q, which comes last, added last. The
    // pair is left as it is, |lo| < 2^-16 |hi|, for the rounding test.
    const DoubleDouble p = TwoProduct(t.hi, rh);
    const DoubleDouble s = FastTwoSum(t.hi, p.hi);
    const double early = (s.lo + p.lo) + t.lo * (1.0 + rh);
    return {{s.hi, early + (t.hi * q + t.lo * q)}, reduced.k >> 7};
}

// e^t to about 2^-100 relative, in double-double throughout.
Scaled AccurateExp(DoubleDouble t) noexcept
{
    const ExpArgument reduced = ReduceExp(t.hi);
    const auto kd = static_cast<double>(reduced.k);
    const DoubleDouble r = Add(TwoSum(reduced.a, -kd * kStepB), TwoSum(t.lo, -kd * kStepC));
    constexpr int kTerms = static_cast<int>(std::size(kExpTerms));
    DoubleDouble sum = kExpTerms[kTerms - 1];
    for (int i = kTerms - 2; i >= 0; --i)
        sum = Add(Mul(sum, r), kExpTerms[i]);
    return {Mul(kExp2[static_cast<std::size_t>(reduced.k & 127)], sum), reduced.k >> 7};
}

// Of two neighbouring doubles, the one with an even last bit.
double Even(double a, double b) noexcept
{
    return (AsBits(a) & 1) == 0 ? a : b;
}

// c 2^scale for a result of at least 2^-1022: exact, or an overflow to infinity.
double ScaleNormal(double c, std::int64_t scale) noexcept
{
    if (scale > 1000) {
        c *= 0x1p1000;
        scale -= 1000;
    } else if (scale < -1000) {
        c *= 0x1p-1000;
        scale += 1000;
    }
    return c * TwoTo(scale);
}

// The double nearest to v = (value.hi + value.lo) 2^scale, if every number within
// relative distance eps of v rounds to the same double. Otherwise nothing, or, with
// tieToEven, the even one of the two candidates.
std::optional<double> Round(const Scaled& v, double eps, bool tieToEven) noexcept
{
    const DoubleDouble& value = v.value;
    if (v.scale >= -1021) { // a normal result: round at 53 bits, then scale exactly
        const double e = eps * value.hi;
        const double low = value.hi + (value.lo - e);
        const double high = value.hi + (value.lo + e);
        if (low != high && !tieToEven)
            return std::nullopt;
        return ScaleNormal(low == high ? low : Even(low, high), v.scale);
    }
    // Below 2^-1021 results are whole multiples of 2^-1074: round w = v 2^1074 < 2^53
    // to a whole number.
    if (v.scale + 1074 < -2)
        return 0.0; // v < 2^-1075, half the least subnormal
    const double factor = TwoTo(v.scale + 1074);
    const double wh = value.hi * factor;
    const double wl = value.lo * factor;
    constexpr double kUnit = 0x1p52; // doubles from 2^52 to 2^53 are the whole numbers
    double base = wh;
    double rest = wl;
    double offset = 0.0;
    if (wh < kUnit) {
        const DoubleDouble shifted = FastTwoSum(kUnit, wh);
        base = shifted.hi;
        rest = shifted.lo + wl;
        offset = kUnit;
    }
    const double e = eps * wh + 0x1p-50;
    const double low = base + (rest - e);
    const double high = base + (rest + e);
    if (low != high && !tieToEven)
        return std::nullopt;
    const double n = (low == high ? low : Even(low, high)) - offset;
    return n * 0x1p-1074; // exact: a whole number up to 2^53 times 2^-1074
}

// x^y for finite x > 0, x != 1, and 2^-65 <= |y| < 2^64, where |y ln x| < 2^-55
// cannot occur and a product y ln x beyond +-1000 means an overflow or underflow.
double PowPositive(double x, double y) noexcept
{
    std::uint64_t ix = AsBits(x);
    if (ix < 0x0010000000000000) // subnormal: normalise, and take 52 off the exponent
        ix = AsBits(x * 0x1p52) - (std::uint64_t{52} << 52);
    const LogArgument arg = Reduce(ix);

    const DoubleDouble lnx = FastLog(arg);
    const DoubleDouble yl = TwoProduct(y, lnx.hi);
    const DoubleDouble t = FastTwoSum(yl.hi, yl.lo + y * lnx.lo);
    if (t.hi > 1000.0)
        return kInfinity;
    if (t.hi < -1000.0)
        return 0.0;
    const double r = std::fabs(arg.r.hi);
    // The logarithm's error times |y|, the exponential's own error and a margin for
    // the rounding of the product.
    const double eps = 0x1p-66 + std::fabs(y) * (0x1p-49 * (r * r * r)) + std::fabs(t.hi) * 0x1p-88;
    const Scaled fast = FastExp(t.hi, t.lo);
    if (fast.scale >= -1021) { // the usual case, Round's first branch inline
        // lo +- e is rounded to within 2^-53 |lo| < 2^-69 hi, which the margin covers.
        const double e = (eps + 0x1p-68) * fast.value.hi;
        const double low = fast.value.hi + (fast.value.lo - e);
        if (low == fast.value.hi + (fast.value.lo + e))
            return ScaleNormal(low, fast.scale);
    } else if (const std::optional<double> tiny = Round(
                   {FastTwoSum(fast.value.hi, fast.value.lo), fast.scale}, eps, false)) {
        return *tiny;
    }

    const DoubleDouble accurateT = Mul({y, 0.0}, AccurateLog(arg));
    const double accurateEps = 0x1p-96 + std::fabs(accurateT.hi) * 0x1p-97;
    return *Round(AccurateExp(accurateT), accurateEps, true);
}

enum class Integrality { NotInteger, Even, Odd };

Integrality IntegralityOf(double y) noexcept
{
    const double a = std::fabs(y);
    if (a >= 0x1p53)
        return Integrality::Even; // every double from 2^53 on is an even whole number
    const auto whole = static_cast<std::int64_t>(a);
    if (static_cast<double>(whole) != a)
        return Integrality::NotInteger;
    return (whole & 1) != 0 ? Integrality::Odd : Integrality::Even;
}

// Zero, infinite, NaN and negative bases, a base of 1, and exponents too small or too
// large to need the logarithm.
double PowOfSpecialCase(double x, double y) noexcept
{
    if (y == 0.0 || x == 1.0)
        return 1.0;
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    const double ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax == 1.0)
            return 1.0;
        return (ax > 1.0) == (y > 0.0) ? kInfinity : 0.0;
    }
    const Integrality kind = IntegralityOf(y);
    const bool negative = std::signbit(x);
    const double sign = negative && kind == Integrality::Odd ? -1.0 : 1.0;
    if (ax == 0.0)
        return sign * (y > 0.0 ? 0.0 : kInfinity);
    if (std::isinf(ax))
        return sign * (y > 0.0 ? kInfinity : 0.0);
    if (negative && kind == Integrality::NotInteger) // the NaN x86 makes of 0 / 0, as C's pow
        return AsDouble(0xfff8000000000000);
    if (ax == 1.0)
        return sign;
    const double ay = std::fabs(y);
    if (ay >= 0x1p64) // |y ln x| >= 2^64 * 2^-53: far beyond the range, and y is even
        return (ax > 1.0) == (y > 0.0) ? kInfinity : 0.0;
    if (ay < 0x1p-65) // |y ln x| < 2^-55: e^(y ln x) rounds to 1
        return 1.0;
    return sign * PowPositive(ax, y);
}

} // namespace

double Pow(double x, double y) noexcept
{
    // The model's powers first, with one test: a positive finite x other than 1, and
    // 2^-65 <= |y| < 2^64.
    const std::uint64_t ix = AsBits(x);
    const std::uint64_t ay = AsBits(y) & ~(std::uint64_t{1} << 63);
    constexpr std::uint64_t kOne = 0x3ff0000000000000;
    constexpr std::uint64_t kSmallest = 0x3be0000000000000; // 2^-65
    constexpr std::uint64_t kLargest = 0x43f0000000000000;  // 2^64
    if (ix - 1 < 0x7fefffffffffffff && ix != kOne && ay - kSmallest < kLargest - kSmallest)
        return PowPositive(x, y);
    return PowOfSpecialCase(x, y);
}

} // namespace hpd
