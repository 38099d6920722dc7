#!/usr/bin/env python3
"""Writes res/db/new.sql: the store's schema with its seed rows.

The name lists and the general sensitive-word list are sample data built
deterministically from the pools below; the service replaces them with its
own lists as soon as it reports a newer version. Run from anywhere:

    python3 res/db/make_schema.py
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- name pools
SURNAMES_1 = (
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈"
    "姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤"
)
SURNAMES_2 = ("欧阳 司马 上官 诸葛 东方 皇甫 尉迟 公孙 慕容 长孙 宇文 司徒 夏侯 轩辕 令狐 钟离 "
              "独孤 南宫 西门 端木 百里 呼延 东郭 闻人 澹台 公冶 太史 申屠").split()

MALE_CHARS = (
    "伟刚勇毅俊峰强军平保东文辉力明永健世广志义兴良海山仁波宁贵福生龙元全国胜学祥才发武新利清飞彬富顺信子杰涛昌成康星光天达安岩中茂进林有坚和彪博诚先敬震振壮会思群豪心邦承乐绍功松善厚庆磊民友裕河哲江超浩亮政谦亨奇固之轮翰朗伯宏言若鸣朋斌梁栋维启克伦翔旭鹏泽晨辰士以建家致树炎德行时泰盛雄琛钧冠策腾楠榕风航弘"
    "轩宇睿哲瑞泽晗煜昊然皓铭烨熠瀚辰逸凯鑫锐昱晟霖骏驰琪麒麟珩璟瑾骞翊骁屹峻岳崇嵩巍渊沛澄潇淳源洋涵溪沐霆霄雷震坤乾禹尧舜汤宸瑜琨珏琦璋瀚潍济湘楚越晋秦鲁燕赵韩魏齐吴宋陈夏商周汉唐"
    "庭远航朔望恒毅诚笃志成骥骐驹鸿鹄鹰隼雁鲲鹏龙虎豹彪骁勇猛锋锐钢铁铮钰铎镇钟鼎彝尊仪礼仁义智信忠孝廉勤俭朴谦恭宽敏惠温良让睦和谐泰安康健宁靖静定稳坚强刚毅果敢决断明达通晓悟觉知识学问思辨笃行"
    "瀚澜涛浪波涌潮汐渤澎湃淼漾浚涧泉源溯洄洛渭汾泾洮沧沂泗淮颍汝汉沔澧沅湘潇资浏赣鄱彭蠡巢太滇洱抚"
    "晖晔晓晴晰晶景暄暖暮曙曜曦昕昀昶晏晁晋晃晌昭昱昂昊昆昌明旻旸旺旷旭早旦旨"
    "松柏桦桐梓楷楠榆槐樟杉枫柯桂栎桢栋梁檀橦模楫桓柘杭"
)
FEMALE_CHARS = (
    "秀娟英华慧巧美娜静淑惠珠翠雅芝玉萍红娥玲芬芳燕彩春菊兰凤洁梅琳素云莲真环雪荣爱妹霞香月莺媛艳瑞凡佳嘉琼勤珍贞莉桂娣叶璧璐娅琦晶妍茜秋珊莎锦黛青倩婷姣婉娴瑾颖露瑶怡婵雁蓓纨仪荷丹蓉眉君琴蕊薇菁梦岚苑婕馨瑗琰韵融园艺咏卿聪澜纯毓悦昭冰爽琬茗羽希宁欣飘育滢馥筠柔竹霭凝晓欢霄枫芸菲寒伊亚宜可姬舒影荔枝思丽"
    "诗涵梓萱雨桐语嫣可馨若曦紫萱欣妍思彤梦瑶雪琪佳怡嘉懿静怡婧琪语汐沁瑶芷若梓涵歆瑶舒窈婉清晗蕾萌蔓菡萝芙蓉荞茉莉芊蔚蕴薰蘅苒蓁葭蒹茵荟蕙兰芷芮茹菀"
    "姝婧婳嫣娉婷嫦娥妙姗媚娇嫚嫱娴婉媞嫔妤娆媱嫒姿妲姮娟婀娜"
    "珂珞琛琪瑛瑶璇璎琬琰瑷璟瑄琇琅玥玫瑰珑珈珺瑜瑕琳琼瑗"
    "霓虹霞雯霏露霜雪雾云烟岚"
)


def unique(chars):
    seen = []
    for c in chars:
        if c not in seen:
            seen.append(c)
    return seen


def weighted_list(pool, count, seed):
    """count picks from pool: every character once, then repeats weighted
    towards the front of the pool (the more common characters)."""
    rng = random.Random(seed)
    out = list(pool[:count])
    weights = [1.0 / (i + 10) for i in range(len(pool))]
    while len(out) < count:
        out.append(rng.choices(pool, weights)[0])
    rng.shuffle(out)
    return out[:count]


def pair_names(pool, count, seed):
    rng = random.Random(seed)
    names = []
    seen = set()
    while len(names) < count:
        a, b = rng.choice(pool), rng.choice(pool)
        if a == b:
            continue
        name = a + b
        if name not in seen:
            seen.add(name)
            names.append(name)
    return names


JP_FAMILY_REAL = (
    "佐藤 铃木 高桥 田中 伊藤 渡边 山本 中村 小林 加藤 吉田 山田 佐佐木 山口 松本 井上 木村 林 斋藤 清水 "
    "山崎 森 池田 桥本 阿部 石川 山下 中岛 石井 小川 前田 冈田 长谷川 藤田 后藤 近藤 村上 远藤 青木 坂本 "
    "斋藤 福田 太田 西村 藤井 金子 冈本 藤原 中野 三浦 原田 中川 松田 竹内 小野 田村 中山 和田 石田 森田 "
    "上田 原 柴田 酒井 工藤 横山 宫崎 宫本 内田 高木 安藤 岛田 谷口 大野 高田 丸山 今井 河野 藤本 村田 "
    "武田 上野 杉山 增田 小山 大冢 平野 菅原 久保 松井 千叶 岩崎 樱井 木下 野口 松尾 菊地 野村 新井 渡部"
).split()
JP_FAMILY_FIRST = "山田中井川木村本野原藤松高小大石上下森岛池冈崎口谷桥泽宫浅长西东北前后吉武福今千平和丸竹菊樱杉柴关稻荒岩矢坂濑尾内江岸"
JP_FAMILY_SECOND = "田川木村本野原藤井山口崎谷泽岛冈部尾濑内江岸林森宫桥坂村上下中"

JP_MALE_FIRST = ("一 健 翔 大 拓 和 直 浩 雄 秀 正 英 信 光 隆 真 达 诚 修 康 "
                 "圭 俊 贵 裕 悠 阳 亮 弘 胜 刚").split()
JP_MALE_SECOND = "郎 太 介 也 树 人 平 吾 司 志 彦 辅 斗 马 生 夫 之 男".split()
JP_FEMALE_FIRST = ("美 惠 由 明 真 优 爱 千 奈 里 沙 彩 春 夏 秋 冬 花 雪 樱 绫 "
                   "友 纪 京 智 佳 清 静 幸").split()
JP_FEMALE_SECOND = "子 美 奈 香 惠 代 江 里 希 花 菜 乃 音 绪 穗".split()

WEST_FAMILY = (
    "史密斯 约翰逊 威廉姆斯 布朗 琼斯 米勒 戴维斯 加西亚 罗德里格斯 威尔逊 马丁内斯 安德森 泰勒 托马斯 "
    "埃尔南德斯 摩尔 马丁 杰克逊 汤普森 怀特 洛佩斯 李 冈萨雷斯 哈里斯 克拉克 刘易斯 罗宾逊 沃克 佩雷斯 "
    "霍尔 扬 艾伦 桑切斯 赖特 金 斯科特 格林 贝克 亚当斯 纳尔逊 希尔 拉米雷斯 坎贝尔 米切尔 罗伯茨 "
    "卡特 菲利普斯 埃文斯 特纳 托雷斯 帕克 柯林斯 爱德华兹 斯图尔特 弗洛雷斯 莫里斯 阮 墨菲 里维拉 库克 "
    "罗杰斯 摩根 彼得森 库珀 里德 贝利 贝尔 戈麦斯 凯利 霍华德 沃德 考克斯 迪亚斯 理查森 伍德 沃森 "
    "布鲁克斯 本内特 格雷 詹姆斯 雷耶斯 克鲁兹 休斯 普莱斯 迈尔斯 朗 福斯特 桑德斯 罗斯 莫拉莱斯 鲍威尔 "
    "沙利文 拉塞尔 奥尔蒂斯 詹金斯 古铁雷斯 佩里 巴特勒 巴恩斯 费舍尔 亨德森 科尔曼 西蒙斯 帕特森 乔丹"
).split()
WEST_MALE_REAL = (
    "詹姆斯 约翰 罗伯特 迈克尔 威廉 大卫 理查德 约瑟夫 托马斯 查尔斯 克里斯托弗 丹尼尔 马修 安东尼 "
    "唐纳德 马克 保罗 史蒂文 安德鲁 肯尼斯 乔治 乔舒亚 凯文 布莱恩 爱德华 罗纳德 蒂莫西 杰森 杰弗里 "
    "瑞安 雅各布 加里 尼古拉斯 埃里克 斯蒂芬 乔纳森 拉里 贾斯汀 斯科特 布兰登 弗兰克 本杰明 格雷戈里 "
    "塞缪尔 雷蒙德 帕特里克 亚历山大 杰克 丹尼斯 杰里 泰勒 亚伦 亨利 道格拉斯 彼得 亚当 内森 扎卡里 "
    "沃尔特 凯尔 哈罗德 卡尔 杰瑞米 基思 罗杰 杰拉尔德 伊桑 阿瑟 特里 克里斯蒂安 肖恩 劳伦斯 奥斯汀 "
    "乔 诺亚 杰西 艾伯特 布莱恩 布鲁斯 威利 乔丹 迪伦 艾伦 拉尔夫 加布里埃尔 罗伊 胡安 韦恩 尤金 路易斯 "
    "伦道夫 文森特 罗素 鲍比 菲利普 约翰尼 哈里 霍华德 马丁 卢卡斯 奥利弗 西奥 雨果 维克多 列昂"
).split()
WEST_FEMALE_REAL = (
    "玛丽 帕特里夏 詹妮弗 琳达 伊丽莎白 芭芭拉 苏珊 杰西卡 莎拉 凯伦 南希 丽莎 贝蒂 玛格丽特 桑德拉 "
    "阿什莉 金伯利 艾米丽 唐娜 米歇尔 多萝西 卡罗尔 阿曼达 梅丽莎 黛博拉 斯蒂芬妮 丽贝卡 夏伦 劳拉 "
    "辛西娅 凯瑟琳 艾米 安吉拉 雪莉 安娜 布伦达 帕梅拉 艾玛 妮可 海伦 萨曼莎 凯蒂 克里斯汀 黛比 瑞秋 "
    "卡罗琳 珍妮特 凯瑟琳 玛丽亚 希瑟 黛安 露丝 朱莉 奥利维亚 乔伊斯 维吉尼亚 维多利亚 凯莉 劳伦 克里斯蒂娜 "
    "琼 伊芙琳 朱迪思 梅根 安德烈娅 谢丽尔 汉娜 杰奎琳 玛莎 格洛丽亚 特蕾莎 安妮 萨拉 玛德琳 弗朗西丝 "
    "凯瑟琳 珍妮 爱丽丝 朱迪 伊莎贝拉 索菲亚 夏洛特 艾娃 米娅 艾比盖尔 艾拉 克洛伊 佩内洛普 莉莉 格蕾丝 "
    "佐伊 诺拉 露西 斯嘉丽 汉娜 艾莉 娜塔莉 莉亚 奥黛丽 贝拉 克莱尔 斯黛拉 维奥拉 艾琳 薇薇安"
).split()
WEST_HEAD = "阿 艾 安 奥 巴 贝 本 伯 布 查 达 戴 德 迪 多 埃 法 菲 弗 格 哈 汉 赫 杰 卡 凯 克 拉 莱 兰 劳 雷 里 利 林 卢 路 罗 马 麦 曼 米 莫 纳 尼 诺 帕 佩 皮 萨 赛 森 索 塔 泰 特 托 瓦 威 维 西 希 谢 亚 伊 尤".split()
WEST_MID = "德 尔 布 里 兰 莱 瑟 米 纳 洛 维 斯 格 伦 蒙 诺 西 塔 拉 克".split()
WEST_MALE_END = "特 德 斯 克 尔 森 恩 姆 顿 伦 托 诺 奥 蒙 文 夫".split()
WEST_FEMALE_END = "娜 莎 丽 拉 琳 娅 妮 塔 莉 蒂 茜 丝 薇 妲 芙".split()


def fill_unique(real, count, generator):
    out = []
    for n in real:
        if n not in out:
            out.append(n)
    for n in generator:
        if len(out) >= count:
            break
        if n not in out:
            out.append(n)
    assert len(out) >= count, (len(out), count)
    return out[:count]


def combos(firsts, seconds, seed):
    rng = random.Random(seed)
    pairs = [a + b for a in firsts for b in seconds if a != b]
    rng.shuffle(pairs)
    return pairs


def west_names(ends, seed):
    rng = random.Random(seed)
    while True:
        parts = [rng.choice(WEST_HEAD)]
        if rng.random() < 0.6:
            parts.append(rng.choice(WEST_MID))
        parts.append(rng.choice(ends))
        yield "".join(parts)


def name_lists():
    male_pool = unique(MALE_CHARS)
    female_pool = unique(FEMALE_CHARS)
    lists = {
        1: unique(SURNAMES_1)[:99],
        2: SURNAMES_2,
        3: weighted_list(male_pool, 1648, 3),
        4: weighted_list(female_pool, 328, 4),
        5: pair_names(male_pool[:260], 559, 5),
        6: pair_names(female_pool[:240], 938, 6),
        7: fill_unique(JP_FAMILY_REAL, 582, combos(JP_FAMILY_FIRST, JP_FAMILY_SECOND, 7)),
        8: fill_unique([], 166, combos(JP_MALE_FIRST, JP_MALE_SECOND, 8)),
        9: fill_unique([], 161, combos(JP_FEMALE_FIRST, JP_FEMALE_SECOND, 9)),
        10: fill_unique(WEST_FAMILY, 103, west_names(WEST_MALE_END, 10)),
        11: fill_unique(WEST_MALE_REAL, 495, west_names(WEST_MALE_END, 11)),
        12: fill_unique(WEST_FEMALE_REAL, 495, west_names(WEST_FEMALE_END, 12)),
    }
    counts = {1: 99, 2: 28, 3: 1648, 4: 328, 5: 559, 6: 938, 7: 582, 8: 166,
              9: 161, 10: 103, 11: 495, 12: 495}
    for t, n in counts.items():
        assert len(lists[t]) == n, (t, len(lists[t]), n)
    return lists


# ------------------------------------------------------- sensitive words
SENSITIVE_BASE = (
    "赌博 网络赌博 赌球 赌马 赌场 百家乐 老虎机 六合彩 时时彩 私彩 地下钱庄 洗钱 高利贷 裸贷 套路贷 "
    "冰毒 海洛因 摇头丸 大麻 鸦片 可卡因 吗啡 麻古 K粉 氯胺酮 吸毒 贩毒 制毒 毒品 迷药 迷幻药 催情药 "
    "枪支 手枪 气枪 猎枪 仿真枪 弹药 子弹 炸药 雷管 爆炸物 管制刀具 弩 "
    "假币 假钞 假证 假文凭 假发票 发票 身份证 银行卡 信用卡套现 个人信息 公民信息 "
    "传销 非法集资 庞氏骗局 电信诈骗 网络诈骗 刷单 刷信誉 代考 替考 考试答案 作弊器 外挂 私服 "
    "色情 淫秽 裸聊 援交 卖淫 嫖娼 一夜情 包养 成人视频 黄色网站 "
    "暴力 血腥 恐怖袭击 爆恐 自杀 自残 虐待 绑架 拐卖 人口贩卖 器官买卖 代孕 "
    "邪教 迷信 算命 跳大神 驱鬼 符咒 "
    "翻墙 代理服务器 黑客 木马 病毒程序 钓鱼网站 盗号 撞库 破解版 "
    "偷拍 窃听器 针孔摄像头 定位器 监听 跟踪 "
    "办证 刻章 代开 代办 代写论文 论文代发 学历认证 "
    "走私 偷渡 逃税 骗保 骗贷 套现 "
    "辱骂 人身攻击 侮辱 诽谤 造谣 谣言 煽动 "
    "彩票内幕 稳赚不赔 一夜暴富 内幕消息 荐股 代客理财 "
    "烟草批发 走私烟 假烟 假酒 病死猪 地沟油 三无产品 "
    "野生动物 象牙 犀牛角 穿山甲 熊胆 虎骨"
).split()
SENSITIVE_VERBS = (
    "出售 求购 代购 批发 零售 转让 回收 出租 租用 贩卖 私售 网购 低价出售 高价回收 "
    "代办 办理 定做 制作 伪造 仿制 走私 邮购 供应 提供 联系购买 哪里买 怎么买 货到付款"
).split()
SENSITIVE_OBJECTS = (
    "枪支 手枪 气枪 猎枪 仿真枪 弹药 子弹 炸药 雷管 管制刀具 弩 麻醉枪 电击器 催泪喷雾 "
    "冰毒 海洛因 摇头丸 大麻 K粉 迷药 迷幻药 催情药 听话水 失忆药 安眠药 "
    "假币 假钞 假证 假文凭 假发票 增值税发票 身份证 银行卡 信用卡 手机卡 电话卡 "
    "驾驶证 毕业证 学位证 护照 户口本 公章 营业执照 车牌 "
    "个人信息 公民信息 客户资料 开房记录 通话记录 "
    "考试答案 作弊器 无线耳机 外挂 私服 黑客软件 木马程序 "
    "窃听器 针孔摄像头 定位器 监听器 解码器 信号屏蔽器 "
    "象牙 犀牛角 熊胆 虎骨 穿山甲 "
    "走私烟 假烟 假酒 病死猪肉 地沟油"
).split()
SENSITIVE_SUFFIXES = "网 群 渠道 货源 联系方式".split()


def sensitive_words():
    words = []
    seen = set()

    def add(w):
        if w not in seen:
            seen.add(w)
            words.append(w)

    for w in SENSITIVE_BASE:
        add(w)
    for obj in SENSITIVE_OBJECTS:
        for verb in SENSITIVE_VERBS:
            add(verb + obj)
    for obj in SENSITIVE_OBJECTS:
        for suffix in SENSITIVE_SUFFIXES:
            add(obj + suffix)
    assert len(words) >= 1517, len(words)
    rng = random.Random(1517)
    picked = words[:len(SENSITIVE_BASE)]
    rest = words[len(SENSITIVE_BASE):]
    rng.shuffle(rest)
    picked += rest[:1517 - len(picked)]
    assert len(picked) == 1517 and len(set(picked)) == 1517
    for w in picked:
        assert ";" not in w and "'" not in w and "、" not in w
    return picked


# --------------------------------------------------------------- categories
TOP_CATEGORIES = [
    (5001, "都市"), (5002, "玄幻"), (5003, "仙侠"), (5004, "悬疑"), (5005, "历史"),
    (5006, "游戏"), (5007, "科幻"), (5008, "武侠"), (5009, "奇幻"), (5010, "竞技"),
    (5011, "其他"), (5012, "现言"), (5013, "古言"), (5014, "穿越"), (5015, "幻言"),
    (5016, "校园"), (5017, "架空"), (5018, "宫斗"), (5019, "青春"), (5020, "官场"),
    (5021, "灵异"), (5022, "职场"),
]
SUB_CATEGORIES = [
    (50010, "现代生活"), (50011, "异能重生"), (50012, "热血人生"), (50020, "东方玄幻"),
    (50021, "异界大陆"), (50022, "转世重生"), (50030, "现代修真"), (50031, "奇幻修真"),
    (50032, "洪荒封神"), (50040, "灵异鬼怪"), (50041, "恐怖惊悚"), (50042, "悬疑探险"),
    (50050, "架空历史"), (50051, "两宋元明"), (50052, "秦汉三国"), (50060, "虚拟网游"),
    (50061, "游戏异界"), (50070, "未来世界"), (50071, "进化变异"), (50080, "传统武侠"),
    (50081, "幻武异侠"), (50090, "西方奇幻"), (50091, "领主贵族"), (50100, "电子竞技"),
    (50101, "体坛风云"), (50110, "电子动漫"), (50111, "原著影视"), (50112, "网游情缘"),
    (50120, "霸道总裁"), (50121, "生死虐恋"), (50122, "绝地复仇"), (50130, "宫廷皇妃"),
    (50131, "女尊王朝"), (50132, "宿世情缘"), (50140, "冰山王爷"), (50141, "破镜重圆"),
    (50150, "女主仙侠"), (50151, "现代修真"), (50152, "仙侠神话"), (50160, "校草校花"),
    (50161, "唯美爱情"), (50170, "任性魔女"), (50171, "架空女贼"), (50180, "宫廷斗争"),
    (50181, "宅斗家斗"), (50190, "青春纯爱"), (50191, "青梅竹马"), (50200, "官场沉浮"),
    (50201, "商战职场"), (50210, "推理侦探"), (50211, "恐怖惊悚"), (50212, "悬疑探险"),
    (50220, "官场风云"), (50221, "职场生涯"),
]


def channel_of(cate_id):
    return 2 if 5012 <= cate_id <= 5021 else 1


def category_rows():
    rows = []
    for cid, name in TOP_CATEGORIES:
        children = [s for s in SUB_CATEGORIES if s[0] // 10 == cid]
        assert len(children) in (2, 3), cid
        ch = channel_of(cid)
        rows.append((cid, ch, name, ch, len(children)))
    for sid, name in SUB_CATEGORIES:
        parent = sid // 10
        rows.append((sid, parent, name, channel_of(parent), 0))
    assert len(rows) == 76
    assert sum(1 for r in rows if r[1] == 1) == 12
    assert sum(1 for r in rows if r[1] == 2) == 10
    return rows


# ----------------------------------------------------------- dictionaries
# The versions the client ships with, and the local service's: one higher,
# so that a fresh client takes the service's lists at its first sign-in.
SHIPPED_VERSIONS = {"categories": 1, "sensitiveWords": 3, "nameData": 1, "levels": 0}
SERVICE_VERSIONS = {name: version + 1 for name, version in SHIPPED_VERSIONS.items()}

LEVELS = [
    (1, "初出茅庐", 0), (2, "小有所成", 100), (3, "笔耕不辍", 500),
    (4, "妙笔生花", 2000), (5, "著作等身", 10000),
]

# The sign-in dialog's banners: pictures and pages the local service serves.
BANNERS = [
    {"pic_url": "/pages/banner1.png", "link_url": "/pages/guide.html"},
    {"pic_url": "/pages/banner2.png", "link_url": "/m/agreement"},
    {"pic_url": "/pages/banner3.png", "link_url": "/pages/competition.html"},
]


# Lists the random-name engine draws places and techniques from: the store
# ships without them (its seed has the twelve person-name lists) and takes
# them from the service at the first sign-in.
SERVICE_ONLY_NAME_LISTS = {
    13: "艾尔,贝尔,卡斯,达隆,埃文,弗洛,格林,海文,伊斯,卡尔".split(","),
    14: "堡,港,城,镇,谷,湾,岭,原,林,岛".split(","),
    15: "青云,临江,落霞,白石,清河,望川,苍梧,栖凤,流沙,云梦".split(","),
    16: "山,城,镇,村,关,岭,峡,谷,州,郡".split(","),
    17: "幽冥,天枢,玄冰,赤炎,星陨,碧落,紫霄,苍澜,万妖,九幽".split(","),
    18: "烈焰,寒冰,惊雷,狂风,天罡,地煞,破军,七杀,贪狼,太阴".split(","),
    19: "掌,拳,剑,刀,指,腿,枪,印,诀,咒".split(","),
    20: "神功,心经,真诀,宝典,秘录,剑法,刀法,拳谱,掌法,身法".split(","),
}


def category_tree():
    tree = {"male": [], "female": []}
    for cid, name in TOP_CATEGORIES:
        children = [{"cate_id": sid, "cate_name": sname}
                    for sid, sname in SUB_CATEGORIES if sid // 10 == cid]
        channel = "female" if channel_of(cid) == 2 else "male"
        tree[channel].append({"cate_id": cid, "cate_name": name, "children": children})
    return tree


def service_dictionaries():
    """The local service's seed: the same lists as the client's store."""
    tree = category_tree()
    return {
        "categories": {"version": SERVICE_VERSIONS["categories"],
                       "male": tree["male"], "female": tree["female"]},
        "sensitiveWords": {"version": SERVICE_VERSIONS["sensitiveWords"],
                           "words": "、".join(sensitive_words())},
        "nameData": {"version": SERVICE_VERSIONS["nameData"],
                     "lists": {str(t): ",".join(names) for t, names
                               in sorted({**name_lists(), **SERVICE_ONLY_NAME_LISTS}.items())}},
        "levels": {"version": SERVICE_VERSIONS["levels"],
                   "data": [{"id": i, "name": n, "score": score,
                             "img": "level%d.png" % i, "photo_frame": "frame%d.png" % i,
                             "small_img": "level%d_s.png" % i, "small_photo_frame": "frame%d_s.png" % i,
                             "small_medal": "medal%d_s.png" % i} for i, n, score in LEVELS]},
        "banners": BANNERS,
    }


# ------------------------------------------------------------------- schema
TABLES = [
    ("tb_book", """
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  bookId INTEGER DEFAULT 0,
  authorId INTEGER NOT NULL DEFAULT 0,
  bookName TEXT NOT NULL DEFAULT "",
  cateFid INTEGER NOT NULL DEFAULT 0,
  cateId INTEGER NOT NULL DEFAULT 0,
  channelType INTEGER NOT NULL DEFAULT 0,
  chapterCount INTEGER NOT NULL DEFAULT 0,
  coverUrl TEXT,
  localCover TEXT,
  createTime INTEGER NOT NULL DEFAULT 0,
  intro TEXT,
  updateTime INTEGER NOT NULL DEFAULT 0,
  wordNum INTEGER NOT NULL DEFAULT 0,
  lastEditChapterId INTEGER NOT NULL DEFAULT 0,
  orderType INTEGER NOT NULL DEFAULT 0,
  money REAL NOT NULL DEFAULT 0.00,
  status INTEGER NOT NULL DEFAULT 1,
  recyleTime INTEGER NOT NULL DEFAULT 0,
  importState INTEGER NOT NULL DEFAULT 0"""),
    ("tb_volume", """
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  volumeId INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  volumeName TEXT,
  status INTEGER NOT NULL DEFAULT 0,
  createTime INTEGER NOT NULL DEFAULT 0,
  orderNum INTEGER NOT NULL DEFAULT 0"""),
    ("tb_chapter", """
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  chapterId INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL,
  orderNum INTEGER NOT NULL DEFAULT 0,
  name TEXT,
  content TEXT,
  wordCount INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 1,
  createTime INTEGER NOT NULL DEFAULT 0,
  updateTime INTEGER NOT NULL DEFAULT 0,
  recycleTime INTEGER NOT NULL DEFAULT 0,
  localVolumeId INTEGER NOT NULL DEFAULT 0,
  volumeId INTEGER NOT NULL DEFAULT 0,
  serviceVersion INTEGER NOT NULL DEFAULT -1,
  sentTokens TEXT NOT NULL DEFAULT ''"""),
    ("tb_contentblade", """
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  uid INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  localChapterId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  chapterId INTEGER NOT NULL DEFAULT 0,
  bladeId INTEGER NOT NULL DEFAULT 0,
  content TEXT,
  wordCount INTEGER NOT NULL DEFAULT 0,
  createTime INTEGER NOT NULL DEFAULT 0"""),
    ("tb_outline", """
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  outlineId INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  type INTEGER NOT NULL DEFAULT 0,
  title TEXT,
  content TEXT,
  createTime INTEGER NOT NULL DEFAULT 0,
  orderNum INTEGER NOT NULL DEFAULT 0"""),
    ("tb_memo", """
  localId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  memoId INTEGER NOT NULL DEFAULT 0,
  color TEXT,
  content TEXT,
  updateTIme INTEGER NOT NULL DEFAULT 0,
  colorUpdateTime INTEGER NOT NULL DEFAULT 0,
  uid INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  chapterId INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  localChapterId INTEGER NOT NULL DEFAULT 0,
  x REAL NOT NULL DEFAULT 0.0,
  y REAL NOT NULL DEFAULT 0,
  isHold INTEGER NOT NULL DEFAULT 0,
  width INTEGER NOT NULL DEFAULT 0,
  height INTEGER NOT NULL DEFAULT 0"""),
    ("tb_job", """
  jobId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  uid INTEGER NOT NULL DEFAULT 0,
  jobType INTEGER NOT NULL DEFAULT 0,
  localBookId INTEGER NOT NULL DEFAULT 0,
  bookId INTEGER NOT NULL DEFAULT 0,
  localChapterId INTEGER NOT NULL DEFAULT 0,
  chapterId INTEGER NOT NULL DEFAULT 0,
  localMemoId INTEGER NOT NULL DEFAULT 0,
  memoId INTEGER NOT NULL DEFAULT 0,
  content TEXT,
  createTime INTEGER NOT NULL DEFAULT 0,
  ext1 INTEGER NOT NULL DEFAULT 0,
  localVolumeId INTEGER NOT NULL DEFAULT 0,
  volumeId INTEGER NOT NULL DEFAULT 0"""),
    ("tb_user", """
  uid INTEGER NOT NULL DEFAULT 0,
  authorName TEXT,
  sex TEXT DEFAULT 0,
  sign TEXT,
  birthday TEXT,
  isBindWx INTEGER DEFAULT 0,
  headImgUrl TEXT,
  localHeadImg TEXT,
  token TEXT,
  uniqueCode TEXT,
  style INTEGER NOT NULL DEFAULT 1,
  windowSize INTEGER NOT NULL DEFAULT 0,
  userLevel INTEGER NOT NULL DEFAULT 0,
  userScore INTEGER NOT NULL DEFAULT 0,
  isFollow INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (uid)"""),
    ("tb_creation_conf", """
  uid INTEGER NOT NULL DEFAULT 0,
  fontSize INTEGER NOT NULL DEFAULT 14,
  fontFamily TEXT NOT NULL,
  isBlod INTEGER NOT NULL DEFAULT 0,
  isItalics INTEGER NOT NULL DEFAULT 0,
  isUnderLine INTEGER NOT NULL DEFAULT 0,
  isFocusing INTEGER NOT NULL DEFAULT 1,
  isFocusLine INTEGER NOT NULL DEFAULT 1,
  isCenter INTEGER NOT NULL DEFAULT 1,
  isAutoPunctuation INTEGER NOT NULL DEFAULT 1,
  fontColor TEXT,
  isIndent INTEGER NOT NULL DEFAULT 1,
  isSpaces INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (uid)"""),
    ("tb_system_conf", """
  uid INTEGER NOT NULL DEFAULT 0,
  isAutoOpen INTEGER NOT NULL DEFAULT 1,
  isShowMsgPt INTEGER NOT NULL DEFAULT 1,
  isRecvMsg INTEGER NOT NULL DEFAULT 1,
  isTray INTEGER NOT NULL DEFAULT 1,
  isSound INTEGER NOT NULL DEFAULT 0,
  hideKey TEXT NOT NULL,
  isAutoUpdate INTEGER NOT NULL DEFAULT 1,
  sensitiveStatus INTEGER NOT NULL DEFAULT 3,
  isLock INTEGER NOT NULL DEFAULT 0,
  memoCount INTEGER NOT NULL DEFAULT 0,
  pwdLockType INTEGER NOT NULL DEFAULT 0,
  pwdLockTime INTEGER NOT NULL DEFAULT 0,
  pwdLockPwd TEXT,
  isNotebook INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (uid)"""),
    ("tb_lock", """
  uid INTEGER NOT NULL DEFAULT 0,
  lockType INTEGER NOT NULL DEFAULT 0,
  lockWords INTEGER NOT NULL DEFAULT 0,
  lockTime INTEGER NOT NULL DEFAULT 0,
  writeWords INTEGER NOT NULL DEFAULT 0,
  writeTime INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (uid)"""),
    ("tb_statistics", """
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  uid INTEGER NOT NULL DEFAULT 0,
  date TEXT NOT NULL DEFAULT NULL,
  writeTime INTEGER NOT NULL DEFAULT 0,
  wordCount INTEGER NOT NULL DEFAULT 0,
  writeSpeed INTEGER NOT NULL DEFAULT 0,
  wordCountAll INTEGER NOT NULL DEFAULT 0,
  netIncrease INTEGER NOT NULL DEFAULT 0,
  outlineNum INTEGER NOT NULL DEFAULT 0,
  memoNum INTEGER NOT NULL DEFAULT 0"""),
    ("tb_client_statistics", """
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  uid INTEGER NOT NULL DEFAULT 0,
  date TEXT,
  uv TEXT"""),
    ("tb_sys", """
  lastUid INTEGER NOT NULL DEFAULT 0,
  lastLoginTime INTEGER NOT NULL DEFAULT 0,
  cateVersion INTEGER NOT NULL DEFAULT 0,
  sensitiveVersion INTEGER NOT NULL DEFAULT 0,
  peopleNameVersion INTEGER NOT NULL DEFAULT 0,
  levelVersion INTEGER NOT NULL DEFAULT 0,
  maleCateCount INTEGER NOT NULL DEFAULT 0,
  femaleCateCount INTEGER NOT NULL DEFAULT 0,
  updateType TEXT NOT NULL DEFAULT pc,
  updateChannel TEXT NOT NULL DEFAULT 0,
  updateVersion INTEGER NOT NULL DEFAULT 1,
  updateVersionName TEXT NOT NULL DEFAULT "v2.0.0",
  isFirstRun INTEGER NOT NULL DEFAULT 1,
  userGuide INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (lastUid)"""),
    ("tb_cate", """
  cateId INTEGER NOT NULL,
  fId INTEGER,
  cateName TEXT,
  channelType INTEGER,
  childCount INTEGER DEFAULT 0,
  PRIMARY KEY (cateId)"""),
    ("tb_level", """
  id INTEGER NOT NULL DEFAULT 0,
  name TEXT,
  score INTEGER NOT NULL DEFAULT 0,
  img TEXT,
  photo_frame TEXT,
  small_img TEXT,
  small_photo_frame TEXT,
  small_medal TEXT"""),
    ("tb_people", """
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL DEFAULT 0,
  type INTEGER DEFAULT 0,
  name TEXT"""),
    ("tb_sensitive_words", """
  id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  uid INTEGER NOT NULL DEFAULT 0,
  type INTEGER NOT NULL,
  words TEXT"""),
]

INDEXES = [
    'CREATE INDEX "bookId" ON "tb_book" ("bookId" ASC)',
    'CREATE INDEX "chapterId" ON "tb_chapter" ("chapterId" ASC)',
    'CREATE INDEX "getLocalChapter" ON "tb_chapter" ("localId" ASC, "localBookId" ASC)',
    'CREATE INDEX "localBookId" ON "tb_chapter" ("localBookId" ASC)',
    'CREATE UNIQUE INDEX "type" ON "tb_people" ("type" ASC)',
    'CREATE INDEX "date" ON "tb_statistics" ("date" ASC)',
]


def quote(text):
    assert ";" not in text and "\r" not in text and "\n" not in text
    return "'" + text.replace("'", "''") + "'"


def build():
    out = []
    emit = out.append
    emit("PRAGMA foreign_keys = OFF;")
    # SQLite keeps sqlite_sequence itself: the explicit ids of the seed rows
    # set the counters, and the script has no statement that fails.
    seeds = {
        "tb_cate": ["INSERT INTO \"tb_cate\" VALUES (%d, %d, %s, %d, %d);"
                    % (c, f, quote(n), ch, cc) for c, f, n, ch, cc in category_rows()],
        "tb_people": ["INSERT INTO \"tb_people\" VALUES (%d, %d, %s);"
                      % (72 + t, t, quote(",".join(names)))
                      for t, names in sorted(name_lists().items())],
        "tb_sensitive_words": ["INSERT INTO \"tb_sensitive_words\" VALUES (1, 0, 1, %s);"
                               % quote("、".join(sensitive_words()))],
        "tb_sys": ["INSERT INTO \"tb_sys\" (lastUid, lastLoginTime, cateVersion, sensitiveVersion, "
                   "peopleNameVersion, levelVersion, maleCateCount, femaleCateCount, updateType, "
                   "updateChannel, updateVersion, updateVersionName, isFirstRun) "
                   "VALUES (0, 0, %d, %d, %d, %d, 12, 10, 'windows', '1', 1, 'v2.0.0', 1);"
                   % (SHIPPED_VERSIONS["categories"], SHIPPED_VERSIONS["sensitiveWords"],
                      SHIPPED_VERSIONS["nameData"], SHIPPED_VERSIONS["levels"])],
    }
    for name, body in TABLES:
        emit('DROP TABLE IF EXISTS "%s";' % name)
        lines = body.strip("\n").split("\n")
        emit('CREATE TABLE "%s" (' % name)
        for line in lines:
            emit(line)
        emit(");")
        for row in seeds.get(name, []):
            emit(row)
    for index in INDEXES:
        emit(index + ";")
    return "\r\n".join(out) + "\r\n"


def main():
    text = build()
    # The script runner joins lines without a separator: every line must end
    # in a blank, a quote, a parenthesis, a comma or a ";".
    lines = text.split("\r\n")
    for line, following in zip(lines, lines[1:]):
        if line and following:
            assert line[-1] in " ,;()'\"" or following[0] in " )", line
    with open(os.path.join(HERE, "new.sql"), "w", encoding="utf-8", newline="") as f:
        f.write(text)
    seed = os.path.join(HERE, "..", "..", "localservice", "seed", "dictionaries.json")
    with open(seed, "w", encoding="utf-8", newline="\n") as f:
        json.dump(service_dictionaries(), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
