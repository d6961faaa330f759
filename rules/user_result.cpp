/*
 * Stores the result code and amount exactly as the caller gives them.
 */
#include "rules/user_result.h"

namespace razuzo {

UserResult::UserResult(int resultIn, std::int64_t money) : result(resultIn), moneyPay(money) {}

}  // namespace razuzo
