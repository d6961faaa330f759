# Writes the fuzz targets' seeds into OUT/<target>/: a few player records, and settings files
# as the game leaves them. PROGRAM is the game, run headless for one round to make its file.
#   cmake -DPROGRAM=build/app/razuzo -DOUT=seeds -P fuzz/seeds.cmake
if(NOT PROGRAM OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DPROGRAM=<razuzo> -DOUT=<folder> -P seeds.cmake")
endif()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/user_record ${OUT}/settings_store ${OUT}/round_in_play)

# As the game writes a new player; a long name in several scripts at the top of the gold's
# range; and odd but readable members, some of which take their defaults.
file(WRITE ${OUT}/user_record/new_player.json [=[{"user_name":"vipPlayer","player_id":"0","money":"10000","avatar":"0"}]=])
file(WRITE ${OUT}/user_record/long_name.json
     [=[{"user_name":"Nguyễn Thị Minh Khai — Ελένη — 李小龍 🂡🂱🃁🃑 and more","player_id":"3","money":"9223372036854775807","avatar":"2"}]=])
file(WRITE ${OUT}/user_record/odd_members.json
     [=[{"money":" +42 ","user_name":null,"player_id":7,"avatar":"x","money2":[1,{"a":-0.5e3}],"user_name":"\u00e1\ud83c\udccf"}]=])

# Empty, as a crash at the very first write may leave it.
file(WRITE ${OUT}/settings_store/empty.db "")
set(data ${OUT}/game-data)
execute_process(COMMAND ${PROGRAM} --headless --autoplay --rounds 1 --seed 1 --data-dir ${data}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${data}/settings.db)
  message(FATAL_ERROR "the game did not leave a settings file (exit ${result}):\n${output}")
endif()
if(EXISTS ${data}/settings.db-wal)
  message(FATAL_ERROR "the game left its settings in a write-ahead log beside the file")
endif()
file(RENAME ${data}/settings.db ${OUT}/settings_store/after_one_round.db)
file(REMOVE_RECURSE ${data})

# Kept rounds as the game writes them, and the shapes that once ended the game.
# The round in play as the game keeps it now: a head, then each write's news.
file(WRITE ${OUT}/round_in_play/news_not_dealt.txt [=[#2 {"round":3,"visit":1,"moneyReq":500,"shuffle":{},"seats":[["vipPlayer",10000],["a",10000],["b",10000],["c",10000],["d",10000]]}
b0,1000,0 t1766700000 B0,1000 
]=])
file(WRITE ${OUT}/round_in_play/news_dealt.txt [=[#2 {"round":3,"visit":1,"moneyReq":500,"shuffle":{},"seats":[["vipPlayer",10000],["a",10000],["b",10000],["c",10000],["d",10000]]}
b0,1000,0 t1766700000 B0,1000 
b1,1000,1 b2,1000,1 b3,1000,1 b4,1000,1 t1766700001 B1,1000 B2,1000 B3,1000 B4,1000 H0,TSQS H1,THKH H2,JHQH H3,JCQC H4,JDQD H5,TD7C DKC2S9D 
h1,KC t1766700002 H1,THKHKC T1 
]=])
file(WRITE ${OUT}/round_in_play/dealt.json [=[{"round":{"bets":{"0":1000,"1":1000,"2":1000,"3":1000,"4":1000},"insurances":{},"insured":[],"hands":{"0":["10S","QS"],"1":["10H","KH"],"2":["JH","QH"],"3":["JC","QC"],"4":["JD","QD"],"5":["10D","7C"]},"deck":["KC","2S","9D"],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"round":3,"visit":1,"seats":[{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}]}}]=])
file(WRITE ${OUT}/round_in_play/not_dealt.json [=[{"round":{"bets":{"0":1000},"insurances":{},"insured":[],"hands":{},"deck":[],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"round":3,"visit":1,"seats":[{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}]}}]=])
file(WRITE ${OUT}/round_in_play/insured.json [=[{"round":{"bets":{"0":750,"1":1000,"2":1000,"3":1000,"4":1000},"insurances":{"0":250},"insured":[0],"hands":{"0":["10S","QS"],"1":["10H","KH"],"2":["JH","QH"],"3":["JC","QC"],"4":["JD","QD"],"5":["AD","KD"]},"deck":["KC","2S","9D"],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"round":3,"visit":1,"seats":[{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}]}}]=])
file(WRITE ${OUT}/round_in_play/insured_without_stake.json [=[{"round":{"bets":{"0":1000,"1":1000,"2":1000,"3":1000,"4":1000},"insurances":{},"insured":[0],"hands":{"0":["10S","QS"],"1":["10H","KH"],"2":["JH","QH"],"3":["JC","QC"],"4":["JD","QD"],"5":["10D","7C"]},"deck":["KC","2S","9D"],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"round":3,"visit":1,"seats":[{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}]}}]=])
file(WRITE ${OUT}/round_in_play/seats_not_a_list.json [=[{"round":{"bets":{"0":1000,"1":1000,"2":1000,"3":1000,"4":1000},"insurances":{},"insured":[],"hands":{"0":["10S","QS"],"1":["10H","KH"],"2":["JH","QH"],"3":["JC","QC"],"4":["JD","QD"],"5":["10D","7C"]},"deck":["KC","2S","9D"],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"seats":{"0":{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}}}}]=])
file(WRITE ${OUT}/round_in_play/stake_1e300.json [=[{"round":{"bets":{"0":1e+300,"1":1000,"2":1000,"3":1000,"4":1000},"insurances":{},"insured":[],"hands":{"0":["10S","QS"],"1":["10H","KH"],"2":["JH","QH"],"3":["JC","QC"],"4":["JD","QD"],"5":["10D","7C"]},"deck":["KC","2S","9D"],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"round":3,"visit":1,"seats":[{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}]}}]=])
file(WRITE ${OUT}/round_in_play/stake_10_to_15.json [=[{"round":{"bets":{"0":1000000000000000,"1":1000,"2":1000,"3":1000,"4":1000},"insurances":{},"insured":[],"hands":{"0":["10S","QS"],"1":["10H","KH"],"2":["JH","QH"],"3":["JC","QC"],"4":["JD","QD"],"5":["10D","7C"]},"deck":["KC","2S","9D"],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"round":3,"visit":1,"seats":[{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}]}}]=])
file(WRITE ${OUT}/round_in_play/insurance_near_2_to_63.json [=[{"round":{"bets":{"0":1000,"1":1000,"2":1000,"3":1000,"4":1000},"insurances":{"0":9223372036854775806},"insured":[0],"hands":{"0":["10S","QS"],"1":["10H","KH"],"2":["JH","QH"],"3":["JC","QC"],"4":["JD","QD"],"5":["10D","7C"]},"deck":["KC","2S","9D"],"dealerDone":false,"paidBets":[],"paidInsurances":[]},"entry":{"round":3,"visit":1,"seats":[{"playerId":0,"name":"vipPlayer","moneyStart":10000,"staked":1000,"credited":0,"moneyEnd":9000}]}}]=])
